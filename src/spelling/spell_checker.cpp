#include "spelling/spell_checker.h"

#include <algorithm>
#include <enchant.h>

namespace spelling {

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

// A word's hash, made as its letters are read.
constexpr quint32 addToHash(quint32 hash, char16_t c) {
    return (hash ^ c) * 16777619u;
}
constexpr quint32 finishHash(quint32 hash) {
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6dU;
    return hash ^ (hash >> 12);
}

bool isApostrophe(char16_t c) {
    return c == u'\'' || c == 0x2019;
}
bool isSpace(char16_t c) {
    if (c < 0x80) return c == u' ' || (c >= 0x09 && c <= 0x0d);
    return QChar::isSpace(c);
}
bool isLetter(char16_t c) {
    // Every paragraph painted is read here: plain ASCII takes no lookup.
    if (c < 0x80) return char16_t((c | 0x20) - u'a') < 26;
    return QChar::isLetter(c) || QChar::isMark(c);
}
bool isLower(char16_t c) {
    if (c < 0x80) return char16_t(c - u'a') < 26;
    return QChar::isLower(c);
}
bool isDigit(char16_t c) {
    if (c < 0x80) return char16_t(c - u'0') < 10;
    return QChar::isDigit(c);
}

// Calls visit(start, length, hash) for each word of text worth checking:
// runs of letters with inner apostrophes, in pieces of text between spaces
// that are no web or mail address. Runs touching digits, words without a
// small letter (Roman numerals, acronyms) and single letters are left out.
template <typename Visit> void forEachWord(QStringView view, Visit&& visit) {
    const char16_t* text = reinterpret_cast<const char16_t*>(view.utf16());
    const int n = int(view.size());
    int i = 0;
    while (i < n) {
        while (i < n && isSpace(text[i]))
            ++i;
        const int from = i;
        // The piece's end, and whether it is an address, whose parts would
        // all be marked.
        bool address = i + 4 <= n && (text[i] | 0x20) == u'w' && (text[i + 1] | 0x20) == u'w' &&
                       (text[i + 2] | 0x20) == u'w' && text[i + 3] == u'.';
        for (; i < n && !isSpace(text[i]); ++i)
            if (text[i] == u'@' ||
                (text[i] == u':' && i + 2 < n && text[i + 1] == u'/' && text[i + 2] == u'/'))
                address = true;
        if (address) continue;
        const int to = i;
        for (int j = from; j < to;) {
            if (!isLetter(text[j])) {
                ++j;
                continue;
            }
            const int start = j;
            bool lower = false;
            quint32 hash = 0;
            while (j < to) {
                const char16_t c = text[j];
                if (isLetter(c)) {
                    lower = lower || isLower(c);
                } else if (!(isApostrophe(c) && j + 1 < to && isLetter(text[j + 1]))) {
                    break;
                }
                hash = addToHash(hash, c);
                ++j;
            }
            const bool nextToDigit =
                (start > from && isDigit(text[start - 1])) || (j < to && isDigit(text[j]));
            if (j - start > 1 && lower && !nextToDigit) visit(start, j - start, finishHash(hash));
        }
    }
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
    quint32 hash = 0;
    for (QChar c : word)
        hash = addToHash(hash, c.unicode());
    return check(word, finishHash(hash));
}

bool SpellChecker::check(QStringView word, quint32 hash) const {
    if (!dict_ || word.isEmpty()) return true;
    if (const std::optional<bool> known = answers_.find(word, hash)) return *known;
    const QByteArray w = utf8(word);
    // 0: spelt right; a negative value is the library's own error, and an
    // error is no reason to mark the user's text.
    const bool right = enchant_dict_check(dict_, w.constData(), w.size()) <= 0;
    answers_.insert(word, hash, right);
    return right;
}

QList<WordSpan> SpellChecker::misspeltIn(QStringView text) const {
    QList<WordSpan> misspelt;
    if (!dict_) return misspelt;
    forEachWord(text, [&](int start, int length, quint32 hash) {
        if (!check(text.mid(start, length), hash)) misspelt.append({start, length});
    });
    return misspelt;
}

std::optional<QList<WordSpan>> SpellChecker::knownMisspeltIn(QStringView text) const {
    QList<WordSpan> misspelt;
    if (!dict_) return misspelt;
    bool known = true;
    forEachWord(text, [&](int start, int length, quint32 hash) {
        if (!known) return;
        const QStringView word = text.mid(start, length);
        const std::optional<bool> right = answers_.find(word, hash);
        if (!right)
            known = false;
        else if (!*right)
            misspelt.append({start, length});
    });
    if (!known) return std::nullopt;
    return misspelt;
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

bool SpellChecker::Answers::holds(const Slot& s, QStringView word, quint32 hash) const {
    if (s.hash != hash || s.length != word.size()) return false;
    if (s.inSlot) {
        for (qsizetype i = 0; i < word.size(); ++i)
            if (word[i].unicode() != uchar(s.latin1[i])) return false;
        return true;
    }
    return std::equal(word.begin(), word.end(), letters_.begin() + s.at,
                      [](QChar a, char16_t b) { return a.unicode() == b; });
}

// Open addressing: the slot holding word, or the free slot where it belongs.
size_t SpellChecker::Answers::slotOf(QStringView word, quint32 hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.length == 0 || holds(s, word, hash)) return i;
    }
}

std::optional<bool> SpellChecker::Answers::find(QStringView word, quint32 hash) const {
    if (count_ == 0 || word.size() > LongestKept) return std::nullopt;
    const Slot& s = slots_[slotOf(word, hash)];
    if (s.length == 0) return std::nullopt;
    return s.right;
}

void SpellChecker::Answers::insert(QStringView word, quint32 hash, bool right) {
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
    Slot& s = slots_[slotOf(word, hash)];
    if (s.length == 0) {
        s.hash = hash;
        s.length = quint8(word.size());
        s.inSlot = word.size() <= InSlot && std::all_of(word.begin(), word.end(), [](QChar c) {
                       return c.unicode() < 0x100;
                   });
        if (s.inSlot) {
            for (qsizetype i = 0; i < word.size(); ++i)
                s.latin1[i] = char(word[i].unicode());
        } else {
            s.at = quint32(letters_.size());
            letters_.append(reinterpret_cast<const char16_t*>(word.utf16()), size_t(word.size()));
        }
        ++count_;
    }
    s.right = right;
}

void SpellChecker::Answers::clear() {
    slots_.clear();
    letters_.clear();
    count_ = 0;
}

QList<WordSpan> wordsToCheck(QStringView text) {
    QList<WordSpan> out;
    // About one word in six letters: one allocation for most paragraphs.
    out.reserve(text.size() / 6 + 1);
    forEachWord(text, [&out](int start, int length, quint32) { out.append({start, length}); });
    return out;
}

} // namespace spelling
