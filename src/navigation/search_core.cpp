#include "navigation/search_core.h"

#include <QString>
#include <algorithm>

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
    }

    // 0-based index of the first hit at or after from, or -1.
    qsizetype next(QStringView text, qsizetype from) const {
        if (!simple_) return text.indexOf(what_, from, Qt::CaseInsensitive);
        const qsizetype length = what_.size();
        const char16_t* chars = text.utf16();
        for (qsizetype i = from, last = text.size() - length; i <= last; ++i) {
            if (!canStartHit(chars[i])) continue;
            if (text.mid(i, length).compare(what_, Qt::CaseInsensitive) == 0) return i;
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

    QStringView what_;
    char16_t first_ = 0;
    char16_t firstUpper_ = 0;
    bool simple_ = false;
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
// short, and each one after it twice as long, up to the reader's own.
constexpr qsizetype FirstStretch = 4096;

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
        step = std::min(step * 2, std::max<qsizetype>(text.stretch, 1));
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
        step = std::min(step * 2, std::max<qsizetype>(text.stretch, 1));
    }
    return 0;
}

} // namespace search
