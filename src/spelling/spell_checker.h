#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct str_enchant_broker;
struct str_enchant_dict;

namespace spelling {

// A word to check: where it starts in its text, and how long it is.
struct WordSpan {
    int start = 0;
    int length = 0;
    bool operator==(const WordSpan&) const = default;
};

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

    // Answers are remembered: a book repeats its words, and every lookup in
    // the library reads the personal word list's time stamp from disk.
    bool check(QStringView word) const;
    // The words worth checking in a paragraph (see wordsToCheck()) that are
    // misspelt, in order: one pass over the text, for every paragraph
    // painted.
    QList<WordSpan> misspeltIn(QStringView text) const;
    // The same, from remembered answers alone: nothing when a word's answer
    // would have to come from the library, which is the slow part.
    std::optional<QList<WordSpan>> knownMisspeltIn(QStringView text) const;
    QStringList suggest(QStringView word, int most = 5) const;
    // Adds to the user's personal word list, which outlives the program.
    void addToPersonal(QStringView word);
    // Accepts the word until the program ends.
    void ignoreForThisRun(QStringView word);

private:
    // Words and whether they are spelt right, in one flat table: asked for
    // every word of every paragraph painted, it must cost little more than
    // a single memory access.
    class Answers {
    public:
        std::optional<bool> find(QStringView word, quint32 hash) const;
        void insert(QStringView word, quint32 hash, bool right);
        void clear();

    private:
        // A word of Latin letters short enough is kept in its slot, so that
        // finding it reads one slot and nothing else: a painted page asks
        // for hundreds of words, seldom still in the processor's cache.
        static constexpr int InSlot = 24;
        struct Slot {
            quint32 hash = 0;
            quint8 length = 0; // 0: the slot is free
            bool right = false;
            bool inSlot = false;
            union {
                char latin1[InSlot] = {};
                quint32 at; // where the word starts in letters_
            };
        };
        bool holds(const Slot& s, QStringView word, quint32 hash) const;
        size_t slotOf(QStringView word, quint32 hash) const;
        std::vector<Slot> slots_;
        // Every other word kept, one after another.
        std::u16string letters_;
        size_t count_ = 0;
    };
    bool check(QStringView word, quint32 hash) const;

    str_enchant_broker* broker_ = nullptr;
    str_enchant_dict* dict_ = nullptr;
    QString language_;
    // What check() said about each word since the word lists last changed.
    mutable Answers answers_;
};

// The words of a paragraph worth checking: runs of letters with inner
// apostrophes. Runs touching digits, words in capitals (Roman numerals,
// acronyms), single letters and the parts of web and mail addresses are
// left alone.
QList<WordSpan> wordsToCheck(QStringView text);

} // namespace spelling
