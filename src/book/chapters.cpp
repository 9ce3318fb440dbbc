#include "book/chapters.h"

#include <algorithm>
#include <array>

namespace book {

namespace {

// A heading is a line, not a paragraph of prose.
constexpr qsizetype LongestHeading = 100;

// A Roman numeral in capitals, spelt as numerals are: "IV", not "IIII".
bool isRomanNumeral(QStringView word) {
    if (word.isEmpty() || word.size() > 15) return false;
    const auto value = [](QChar c) {
        switch (c.unicode()) {
        case u'I':
            return 1;
        case u'V':
            return 5;
        case u'X':
            return 10;
        case u'L':
            return 50;
        case u'C':
            return 100;
        case u'D':
            return 500;
        case u'M':
            return 1000;
        default:
            return 0;
        }
    };
    int total = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const int v = value(word[i]);
        if (v == 0) return false;
        const int next = i + 1 < word.size() ? value(word[i + 1]) : 0;
        total += next > v ? -v : v;
    }
    if (total <= 0 || total >= 4000) return false;
    // The numeral of that value, written the one right way.
    static constexpr std::array<std::pair<int, const char16_t*>, 13> parts{{{1000, u"M"},
                                                                            {900, u"CM"},
                                                                            {500, u"D"},
                                                                            {400, u"CD"},
                                                                            {100, u"C"},
                                                                            {90, u"XC"},
                                                                            {50, u"L"},
                                                                            {40, u"XL"},
                                                                            {10, u"X"},
                                                                            {9, u"IX"},
                                                                            {5, u"V"},
                                                                            {4, u"IV"},
                                                                            {1, u"I"}}};
    QString canonical;
    for (const auto& [v, numeral] : parts)
        for (; total >= v; total -= v)
            canonical += QStringView(numeral);
    return word == canonical;
}

bool isNumberWord(QStringView word) {
    static constexpr std::array<const char16_t*, 42> words{
        u"one",      u"two",         u"three",      u"four",       u"five",      u"six",
        u"seven",    u"eight",       u"nine",       u"ten",        u"eleven",    u"twelve",
        u"thirteen", u"fourteen",    u"fifteen",    u"sixteen",    u"seventeen", u"eighteen",
        u"nineteen", u"twenty",      u"first",      u"second",     u"third",     u"fourth",
        u"fifth",    u"sixth",       u"seventh",    u"eighth",     u"ninth",     u"tenth",
        u"eleventh", u"twelfth",     u"thirteenth", u"fourteenth", u"fifteenth", u"sixteenth",
        u"the",      u"seventeenth", u"eighteenth", u"nineteenth", u"twentieth", u"last"};
    return std::any_of(words.begin(), words.end(), [word](const char16_t* w) {
        return word.compare(QStringView(w), Qt::CaseInsensitive) == 0;
    });
}

bool isNumber(QStringView word) {
    if (word.isEmpty()) return false;
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) return true;
    return isRomanNumeral(word.toString().toUpper()) || isNumberWord(word);
}

// CHAPTER, BOOK and PART, in capitals or with a capital first letter: a
// sentence that merely begins with "Part of" is no heading.
bool isHeadingWord(QStringView word) {
    for (QStringView w : {u"CHAPTER", u"BOOK", u"PART"}) {
        if (word == w) return true;
        if (word.size() == w.size() && word.front() == w.front() &&
            word.mid(1) == w.mid(1).toString().toLower())
            return true;
    }
    return false;
}

// The kind of heading: its first word, or "" for a Roman numeral alone.
QString kindOf(QStringView heading) {
    const qsizetype space = heading.indexOf(u' ');
    return space < 0 ? QString() : heading.left(space).toString().toUpper();
}

// Collects the headings, holding back each run of headings with no other
// text between them until it ends. A run that names one kind twice is a
// table of contents. The book's own first headings may follow it with
// nothing between ("CHAPTER XII", "BOOK ONE: 1805", "CHAPTER I"): they are
// told from it by being the ones the first table begins with.
class Collector {
public:
    void paragraph(qsizetype position, QStringView text, bool tooLong) {
        const QStringView trimmed = text.trimmed();
        if (!tooLong && trimmed.isEmpty()) return; // blank lines end nothing
        if (!tooLong && isChapterHeading(trimmed)) {
            run_.append({position, trimmed.toString()});
            return;
        }
        endRun();
    }
    QList<Chapter> take() {
        endRun();
        return std::move(found_);
    }

private:
    void endRun() {
        // The longest end of the run that names no kind twice.
        QStringList kinds;
        qsizetype distinct = 0;
        for (qsizetype i = run_.size() - 1; i >= 0; --i) {
            const QString kind = kindOf(run_[i].heading);
            if (kinds.contains(kind)) break;
            kinds.append(kind);
            ++distinct;
        }
        if (distinct == run_.size()) {
            found_.append(run_);
            run_.clear();
            return;
        }
        // The table's first entries, which the book's own first headings
        // repeat.
        if (contents_.isEmpty())
            for (const Chapter& c : std::as_const(run_))
                contents_.append(c.heading);
        qsizetype kept = 0;
        for (qsizetype n = distinct; n > 0 && kept == 0; --n) {
            QStringList end;
            for (qsizetype i = run_.size() - n; i < run_.size(); ++i)
                end.append(run_[i].heading);
            if (contents_.mid(0, n) == end) kept = n;
        }
        found_.append(run_.mid(run_.size() - kept));
        run_.clear();
    }
    // The headings of the first table of contents.
    QStringList contents_;
    QList<Chapter> run_;
    QList<Chapter> found_;
};

} // namespace

bool isChapterHeading(QStringView paragraph) {
    const QStringView text = paragraph.trimmed();
    if (text.isEmpty() || text.size() > LongestHeading) return false;
    const QStringView bare = text.endsWith(u'.') ? text.chopped(1) : text;
    if (isRomanNumeral(bare)) return true;
    const qsizetype space = text.indexOf(u' ');
    if (space < 0 || !isHeadingWord(text.left(space))) return false;
    const QStringView rest = text.mid(space + 1).trimmed();
    qsizetype end = 0;
    while (end < rest.size() && rest[end].isLetterOrNumber())
        ++end;
    return isNumber(rest.left(end));
}

QList<Chapter> findChapters(const platform::TextReader& text) {
    Collector collector;
    // The paragraph being read: where it starts, and its text while it is
    // short enough to be a heading.
    qsizetype start = 0;
    QString pending;
    bool tooLong = false;
    qsizetype base = 0;
    platform::forEachStretch(text, 0, text.size, [&](QStringView piece) {
        qsizetype from = 0;
        while (from < piece.size()) {
            const qsizetype feed = piece.indexOf(u'\n', from);
            const qsizetype end = feed < 0 ? piece.size() : feed;
            if (!tooLong) {
                tooLong = pending.size() + (end - from) > LongestHeading + 40;
                if (tooLong)
                    pending.clear();
                else
                    pending.append(piece.mid(from, end - from));
            }
            if (feed < 0) break;
            collector.paragraph(start, pending, tooLong);
            pending.clear();
            tooLong = false;
            start = base + feed + 1;
            from = feed + 1;
        }
        base += piece.size();
        return true;
    });
    collector.paragraph(start, pending, tooLong);
    return collector.take();
}

qsizetype chapterAt(const QList<Chapter>& chapters, qsizetype position) {
    const auto after =
        std::upper_bound(chapters.begin(), chapters.end(), position,
                         [](qsizetype p, const Chapter& c) { return p < c.position; });
    return (after - chapters.begin()) - 1;
}

} // namespace book
