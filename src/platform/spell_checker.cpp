#include "platform/spell_checker.h"

#include <QHashFunctions>
#include <algorithm>
#include <enchant.h>

namespace platform {

namespace {

QByteArray utf8(QStringView word) {
    // Dictionaries spell contractions with the typewriter apostrophe; books
    // often use the typographic one.
    return word.toString().replace(QChar(0x2019), QLatin1Char('\'')).toUtf8();
}

// Enough for the words of several long books; past it the answers are
// forgotten and gathered again.
constexpr size_t MostAnswers = 200000;
// Longer "words" (a line of letters) are rare, and asked without keeping.
constexpr qsizetype LongestKept = 64;

std::shared_ptr<SpellChecker>& installed() {
    static std::shared_ptr<SpellChecker> checker;
    return checker;
}

} // namespace

SpellChecker::SpellChecker(const QStringList& languages) : broker_(enchant_broker_init()) {
    if (!broker_) return;
    for (const QString& tag : languages) {
        const QByteArray t = tag.toUtf8();
        if (t.isEmpty() || !enchant_broker_dict_exists(broker_, t.constData())) continue;
        dict_ = enchant_broker_request_dict(broker_, t.constData());
        if (dict_) {
            language_ = tag;
            return;
        }
    }
}

SpellChecker::~SpellChecker() {
    if (dict_) enchant_broker_free_dict(broker_, dict_);
    if (broker_) enchant_broker_free(broker_);
}

QStringList SpellChecker::languagesFor(const QLocale& locale) {
    QStringList tags;
    const QString name = locale.name(); // "de_DE"; "C" for the C locale
    if (locale.language() != QLocale::C && !name.isEmpty()) {
        tags << name;
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        if (language != name) tags << language;
    }
    for (const QString& english : {QStringLiteral("en_US"), QStringLiteral("en")})
        if (!tags.contains(english)) tags << english;
    return tags;
}

QString SpellChecker::language() const {
    return dict_ ? language_ : QStringLiteral("none");
}

bool SpellChecker::check(QStringView word) const {
    if (!dict_ || word.isEmpty()) return true;
    if (const std::optional<bool> known = answers_.find(word)) return *known;
    const QByteArray w = utf8(word);
    // 0: spelt right; a negative value is the library's own error, and an
    // error is no reason to mark the user's text.
    const bool right = enchant_dict_check(dict_, w.constData(), w.size()) <= 0;
    answers_.insert(word, right);
    return right;
}

QStringList SpellChecker::suggest(QStringView word, int most) const {
    QStringList out;
    if (!dict_ || word.isEmpty()) return out;
    const QByteArray w = utf8(word);
    size_t count = 0;
    char** list = enchant_dict_suggest(dict_, w.constData(), w.size(), &count);
    for (size_t i = 0; i < count && out.size() < most; ++i)
        out << QString::fromUtf8(list[i]);
    if (list) enchant_dict_free_string_list(dict_, list);
    return out;
}

void SpellChecker::addToPersonal(QStringView word) {
    if (!dict_ || word.isEmpty()) return;
    const QByteArray w = utf8(word);
    enchant_dict_add(dict_, w.constData(), w.size());
    // The library may now accept other forms of the word too (its
    // capitalisations): every answer is asked again.
    answers_.clear();
}

void SpellChecker::ignoreForThisRun(QStringView word) {
    if (!dict_ || word.isEmpty()) return;
    const QByteArray w = utf8(word);
    enchant_dict_add_to_session(dict_, w.constData(), w.size());
    answers_.clear();
}

// Open addressing: the slot holding word, or the free slot where it belongs.
size_t SpellChecker::Answers::slotOf(QStringView word, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.length == 0) return i;
        if (s.hash == hash && s.length == word.size() &&
            std::equal(word.begin(), word.end(), letters_.begin() + s.at,
                       [](QChar a, char16_t b) { return a.unicode() == b; }))
            return i;
    }
}

std::optional<bool> SpellChecker::Answers::find(QStringView word) const {
    if (count_ == 0 || word.size() > LongestKept) return std::nullopt;
    const Slot& s = slots_[slotOf(word, qHash(word))];
    if (s.length == 0) return std::nullopt;
    return s.right;
}

void SpellChecker::Answers::insert(QStringView word, bool right) {
    if (word.isEmpty() || word.size() > LongestKept) return;
    if (count_ >= MostAnswers) clear();
    // At most half full, so that a search ends after a slot or two.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<size_t>(1024, 2 * slots_.size()));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.length == 0) continue;
            size_t i = s.hash & mask;
            while (slots_[i].length != 0)
                i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    const size_t hash = qHash(word);
    Slot& s = slots_[slotOf(word, hash)];
    if (s.length == 0) {
        s = {hash, quint32(letters_.size()), quint16(word.size()), right};
        letters_.append(reinterpret_cast<const char16_t*>(word.utf16()), size_t(word.size()));
        ++count_;
    }
    s.right = right;
}

void SpellChecker::Answers::clear() {
    slots_.clear();
    letters_.clear();
    count_ = 0;
}

std::shared_ptr<SpellChecker> spellChecker() {
    auto& checker = installed();
    if (!checker) checker = std::make_shared<SpellChecker>();
    return checker;
}

void setSpellChecker(std::shared_ptr<SpellChecker> replacement) {
    installed() = std::move(replacement);
}

namespace {

bool isApostrophe(QChar c) {
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}
bool isWordLetter(QChar c) {
    // Every paragraph painted is read here: plain ASCII takes no lookup.
    if (c.unicode() < 0x80) return (c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z';
    return c.isLetter() || c.isMark();
}

// Web and mail addresses are not words; their parts would all be marked.
bool isAddress(QStringView chunk) {
    if ((chunk[0] == u'w' || chunk[0] == u'W') && chunk.startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (chunk[i] == u'@') return true;
        if (chunk[i] == u':' && chunk.sliced(i + 1).startsWith(u"//")) return true;
    }
    return false;
}

void wordsOfChunk(QStringView text, int from, int to, QList<WordSpan>& out) {
    int i = from;
    while (i < to) {
        if (!isWordLetter(text[i])) {
            ++i;
            continue;
        }
        const int start = i;
        bool upper = true;
        while (i < to) {
            if (isWordLetter(text[i])) {
                if (text[i].isLower()) upper = false;
                ++i;
            } else if (isApostrophe(text[i]) && i + 1 < to && isWordLetter(text[i + 1])) {
                ++i;
            } else {
                break;
            }
        }
        const bool nextToDigit =
            (start > from && text[start - 1].isDigit()) || (i < to && text[i].isDigit());
        const int length = i - start;
        if (length > 1 && !upper && !nextToDigit) out.append({start, length});
    }
}

} // namespace

QList<WordSpan> wordsToCheck(QStringView text) {
    QList<WordSpan> out;
    const int n = int(text.size());
    // About one word in six letters: one allocation for most paragraphs.
    out.reserve(n / 6 + 1);
    int i = 0;
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const int start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i > start && !isAddress(text.mid(start, i - start))) wordsOfChunk(text, start, i, out);
    }
    return out;
}

} // namespace platform
