#include "navigation/search_core.h"

#include <QString>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>

namespace search {

namespace {

// The forward scan for one needle. Qt's case-insensitive search folds every
// character of the book through the Unicode tables; counting every "the" in a
// long novel is about twice as fast when only characters that can start a hit
// are looked at closely. Each candidate is then confirmed by Qt's own
// case-insensitive comparison, so the hits are exactly the ones
// QStringView::indexOf would report.
class Scanner {
public:
    explicit Scanner(QStringView what) : what_(what) {
        const QString folded = what.toString().toCaseFolded();
        first_ = folded.isEmpty() ? u'\0' : folded.at(0).unicode();
        firstUpper_ = QChar::toUpper(first_);
        // A needle starting with a surrogate pair folds as a whole code
        // point; leave that rare case to Qt.
        simple_ = !what.isEmpty() && !QChar::isSurrogate(first_) && !what.at(0).isSurrogate();
        asciiLetterFirst_ = first_ >= u'a' && first_ <= u'z';
        // Each character as Qt's comparison folds it, when no surrogate
        // makes folding depend on the character before.
        for (const QChar c : what) {
            if (c.isSurrogate()) {
                foldedEach_.clear();
                break;
            }
            foldedEach_.push_back(char16_t(QChar::toCaseFolded(c.unicode())));
        }
        // The needle's first few characters, as long as they are ASCII,
        // narrow the candidates eight at a time: a text character matches
        // one when it is the same with bit 5 set (letters only) or lies
        // beyond ASCII, where the tables decide.
        for (const QChar w : what) {
            const char16_t c = QChar::toCaseFolded(w.unicode());
            if (w.isSurrogate() || c >= 0x80 || leading_ == MaxLeading) break;
            leadingChar_[leading_] = c;
            leadingOr_[leading_] = (c >= u'a' && c <= u'z') ? 0x20 : 0;
            ++leading_;
        }
        if (!asciiLetterFirst_) leading_ = 0;
    }

    // 0-based index of the first hit at or after from, or -1.
    qsizetype next(QStringView text, qsizetype from) const {
        if (!simple_) return text.indexOf(what_, from, Qt::CaseInsensitive);
        const qsizetype length = what_.size();
        const char16_t* chars = text.utf16();
        const qsizetype last = text.size() - length;
        if (asciiLetterFirst_) {
            // Setting bit 5 turns a capital into its small letter and no
            // other ASCII character into a small letter: one comparison
            // finds both cases.
            qsizetype i = from;
#if defined(__SSE2__)
            // Eight characters at a time: only those that can start a hit
            // are looked at one by one.
            const __m128i beyondAscii = _mm_set1_epi16(short(0xff80));
            const __m128i zero = _mm_setzero_si128();
            __m128i leadingOr[MaxLeading];
            __m128i leadingChar[MaxLeading];
            for (int k = 0; k < leading_; ++k) {
                leadingOr[k] = _mm_set1_epi16(short(leadingOr_[k]));
                leadingChar[k] = _mm_set1_epi16(short(leadingChar_[k]));
            }
            for (; i + 8 <= last + 1; i += 8) {
                // Each load stays within the text, as k < length. A start is
                // dropped when any of its leading characters is ASCII and
                // not the needle's.
                __m128i wanted = _mm_cmpeq_epi16(zero, zero);
                for (int k = 0; k < leading_; ++k) {
                    const __m128i v =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i + k));
                    const __m128i same =
                        _mm_cmpeq_epi16(_mm_or_si128(v, leadingOr[k]), leadingChar[k]);
                    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, beyondAscii), zero);
                    wanted = _mm_andnot_si128(_mm_andnot_si128(same, ascii), wanted);
                }
                auto mask = unsigned(_mm_movemask_epi8(wanted));
                while (mask) {
                    const int bit = __builtin_ctz(mask);
                    const qsizetype at = i + bit / 2;
                    if (canStartHit(chars[at]) && matchesAt(text, chars + at)) return at;
                    mask &= ~(3u << bit);
                }
            }
#endif
            for (; i <= last; ++i) {
                const char16_t c = chars[i];
                if ((c | 0x20) != first_ && c < 0x80) continue;
                if (canStartHit(c) && matchesAt(text, chars + i)) return i;
            }
            return -1;
        }
        for (qsizetype i = from; i <= last; ++i) {
            if (!canStartHit(chars[i])) continue;
            if (matchesAt(text, chars + i)) return i;
        }
        return -1;
    }

private:
    bool canStartHit(char16_t c) const {
        if (c == first_ || c == firstUpper_) return true;
        // Only A to Z fold among ASCII characters, and toUpper covered them;
        // beyond ASCII a few characters fold onto other letters (the Kelvin
        // sign onto k), so ask the tables.
        return c >= 0x80 && QChar::toCaseFolded(c) == first_;
    }

    // Whether what_ matches at p. An ASCII character folds by itself to its
    // small letter, so most candidates are told apart here; whatever is left
    // is decided by Qt's own case-insensitive comparison.
    bool matchesAt(QStringView text, const char16_t* p) const {
        const qsizetype length = what_.size();
        bool ascii = !foldedEach_.empty();
        for (qsizetype k = 0; ascii && k < length; ++k) {
            const char16_t c = p[k];
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            const char16_t folded = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
            if (folded != foldedEach_[k]) return false;
        }
        if (ascii) return true;
        const qsizetype at = p - text.utf16();
        return text.mid(at, length).compare(what_, Qt::CaseInsensitive) == 0;
    }

    static constexpr int MaxLeading = 4;

    QStringView what_;
    std::u16string foldedEach_;
    int leading_ = 0;
    char16_t leadingChar_[MaxLeading] = {};
    char16_t leadingOr_[MaxLeading] = {};
    char16_t first_ = 0;
    char16_t firstUpper_ = 0;
    bool simple_ = false;
    bool asciiLetterFirst_ = false;
};

} // namespace

int findFrom(QStringView text, QStringView what, int from) {
    if (what.isEmpty() || from < 1 || from > text.size()) return 0;
    const qsizetype at = Scanner(what).next(text, from - 1);
    return at < 0 ? 0 : int(at) + 1;
}

int countHits(QStringView text, QStringView what) {
    if (what.isEmpty()) return 0;
    const Scanner scanner(what);
    int hits = 0;
    for (qsizetype at = scanner.next(text, 0); at >= 0; at = scanner.next(text, at + 1))
        ++hits;
    return hits;
}

int previousFrom(QStringView text, QStringView what, int q) {
    if (what.isEmpty()) return 0;
    const qsizetype candidate = qsizetype(q) - what.size() + 1;
    if (candidate < 1) return 0;
    // A candidate that would run past the end of the text cannot match, so
    // the scan may start at the last candidate that fits.
    const qsizetype last = std::min(candidate, text.size() - what.size() + 1);
    if (last < 1) return 0;
    const qsizetype at = text.lastIndexOf(what, last - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at) + 1;
}

// Every stretch is read with the character before it: case folding looks one
// character back (a surrogate pair folds as a whole), so a hit at the start
// of a stretch is judged as it is in the whole text. Hits are only taken at
// or after the stretch's own start.
namespace {

qsizetype contextBefore(qsizetype at) {
    return at > 0 ? 1 : 0;
}

// Next and Previous mostly find a hit close by: the first stretch read is
// short, and each one after it four times as long, up to the reader's own.
constexpr qsizetype FirstStretch = 256;
constexpr qsizetype Growth = 4;

} // namespace

int findFrom(const platform::TextReader& text, QStringView what, int from) {
    if (what.isEmpty() || from < 1 || from > text.size) return 0;
    const Scanner scanner(what);
    const qsizetype length = what.size();
    const qsizetype candidates = text.size - length + 1;
    qsizetype step = std::clamp<qsizetype>(FirstStretch, 1, text.stretch);
    for (qsizetype at = from - 1; at < candidates;) {
        const qsizetype context = contextBefore(at);
        const qsizetype end = std::min(candidates, at + step);
        const QString piece = text.read(at - context, end + length - 1);
        const qsizetype hit = scanner.next(piece, context);
        if (hit >= 0) return int(at - context + hit) + 1;
        at = end;
        step = std::min(step * Growth, std::max<qsizetype>(text.stretch, 1));
    }
    return 0;
}

int countHits(const platform::TextReader& text, QStringView what) {
    if (what.isEmpty()) return 0;
    const Scanner scanner(what);
    const qsizetype length = what.size();
    const qsizetype candidates = text.size - length + 1;
    const qsizetype step = std::max<qsizetype>(text.stretch, 1);
    int hits = 0;
    for (qsizetype at = 0; at < candidates;) {
        const qsizetype context = contextBefore(at);
        const qsizetype end = std::min(candidates, at + step);
        const QString piece = text.read(at - context, end + length - 1);
        for (qsizetype i = scanner.next(piece, context); i >= 0; i = scanner.next(piece, i + 1))
            ++hits;
        at = end;
    }
    return hits;
}

int previousFrom(const platform::TextReader& text, QStringView what, int q) {
    if (what.isEmpty()) return 0;
    const qsizetype length = what.size();
    const qsizetype candidate = qsizetype(q) - length + 1;
    if (candidate < 1) return 0;
    const qsizetype last = std::min(candidate, text.size - length + 1);
    if (last < 1) return 0;
    qsizetype step = std::clamp<qsizetype>(FirstStretch, 1, text.stretch);
    // highest is the 0-based start of the last candidate still to try.
    for (qsizetype highest = last - 1; highest >= 0;) {
        const qsizetype lowest = std::max<qsizetype>(0, highest - step + 1);
        const qsizetype context = contextBefore(lowest);
        const QString piece = text.read(lowest - context, highest + length);
        const qsizetype at =
            QStringView(piece).lastIndexOf(what, highest - lowest + context, Qt::CaseInsensitive);
        if (at >= context) return int(lowest - context + at) + 1;
        highest = lowest - 1;
        step = std::min(step * Growth, std::max<qsizetype>(text.stretch, 1));
    }
    return 0;
}

} // namespace search
