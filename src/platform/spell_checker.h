#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

struct str_enchant_broker;
struct str_enchant_dict;

namespace platform {

// The desktop's shared spelling layer (Enchant): its dictionaries and the
// user's personal word list are the ones other programs use.
class SpellChecker {
public:
    // Opens the first dictionary of languages (tags such as "en_US") that
    // is installed; with none, the checker is unavailable and accepts every
    // word.
    explicit SpellChecker(const QStringList& languages = languagesFor(QLocale::system()));
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The user's language, then its language without the country, then
    // English.
    static QStringList languagesFor(const QLocale& locale);

    bool available() const { return dict_ != nullptr; }
    // The tag of the dictionary in use, or "none".
    QString language() const;

    bool check(QStringView word) const;
    QStringList suggest(QStringView word, int most = 5) const;
    // Adds to the user's personal word list, which outlives the program.
    void addToPersonal(QStringView word);
    // Accepts the word until the program ends.
    void ignoreForThisRun(QStringView word);

private:
    str_enchant_broker* broker_ = nullptr;
    str_enchant_dict* dict_ = nullptr;
    QString language_;
};

// The program-wide checker, opened at first use.
std::shared_ptr<SpellChecker> spellChecker();
// Installs the checker to use from now on; nullptr opens the user's own
// again at next use.
void setSpellChecker(std::shared_ptr<SpellChecker> replacement);

// A word to check: where it starts in its text, and how long it is.
struct WordSpan {
    int start = 0;
    int length = 0;
    bool operator==(const WordSpan&) const = default;
};

// The words of a paragraph worth checking: runs of letters with inner
// apostrophes. Runs touching digits, words in capitals (Roman numerals,
// acronyms), single letters and the parts of web and mail addresses are
// left alone.
QList<WordSpan> wordsToCheck(QStringView text);

} // namespace platform
