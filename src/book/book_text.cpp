#include "book/book_text.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace book {

QString normalizeLineEnds(QStringView text) {
    if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
    QString out(text.size(), Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* s = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != u'\r') {
            *o++ = s[i];
        } else {
            *o++ = u'\n';
            if (i + 1 < n && s[i + 1] == u'\n') ++i;
        }
    }
    out.truncate(o - out.data());
    return out;
}

namespace {

constexpr QStringView Marker = u"***";

qsizetype lineStart(QStringView text, qsizetype pos) {
    return pos == 0 ? 0 : text.lastIndexOf(u'\n', pos - 1) + 1;
}

qsizetype lineEnd(QStringView text, qsizetype pos) {
    const qsizetype end = text.indexOf(u'\n', pos);
    return end < 0 ? text.size() : end;
}

bool onlySpaces(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// Older e-texts carry "***" in their header lines ("*****These eBooks Were
// Prepared By ...*****"); cutting at those would keep a scrap of the header as
// the whole book. The markers count only when the first two frame one
// start-of-book line and the third opens an end-of-book line.
bool framesBook(QStringView text, qsizetype p1, qsizetype p2, qsizetype p3) {
    const qsizetype startLineEnd = lineEnd(text, p1);
    if (p2 + Marker.size() > startLineEnd) return false;
    const qsizetype startLineBegin = lineStart(text, p1);
    const QStringView startLine = text.mid(startLineBegin, startLineEnd - startLineBegin);
    if (!startLine.contains(u"START", Qt::CaseInsensitive)) return false;

    const qsizetype endLineBegin = lineStart(text, p3);
    if (!onlySpaces(text.mid(endLineBegin, p3 - endLineBegin))) return false;
    const QStringView endLine = text.mid(p3, lineEnd(text, p3) - p3);
    return endLine.contains(u"END", Qt::CaseInsensitive);
}

} // namespace

TrimResult trimGutenberg(QStringView text) {
    const qsizetype p1 = text.indexOf(Marker);
    if (p1 < 0) return {};
    const qsizetype p2 = text.indexOf(Marker, p1 + Marker.size());
    if (p2 < 0) return {};
    // The character after the second marker is the start-of-book line's end,
    // dropped whatever it is.
    const qsizetype start = std::min(p2 + Marker.size() + 1, text.size());
    const qsizetype p3 = text.indexOf(Marker, start);
    if (p3 < 0 || !framesBook(text, p1, p2, p3)) return {};
    return {true, text.mid(start, p3 - start).toString()};
}

namespace {

// How many characters from s on, up to limit, are copied as they stand: no
// tab, no line feed, no space followed by a space. Eight at a time where the
// processor allows; the scalar rules take over at the first other one.
qsizetype ordinaryRun(const char16_t* s, qsizetype from, qsizetype limit, qsizetype n,
                      char16_t* o) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i space = _mm_set1_epi16(u' ');
    // The look-ahead reads one character past the eight.
    while (i + 8 <= limit && i + 9 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(a, tab), _mm_cmpeq_epi16(a, lf)),
                         _mm_and_si128(_mm_cmpeq_epi16(a, space), _mm_cmpeq_epi16(next, space)));
        // The output never runs ahead of the input, so the eight fit.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + (i - from)), a);
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) return i - from + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        i += 8;
    }
#else
    Q_UNUSED(n);
#endif
    while (i < limit && s[i] > u' ') {
        o[i - from] = s[i];
        ++i;
    }
    return i - from;
}

} // namespace

QString reflow(QStringView text, ReflowMode mode, const Progress& progress) {
    const char16_t single = mode == ReflowMode::KeepLines ? u'\n' : u' ';
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    QString out(n + 2, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;

    qsizetype i = 0;
    qsizetype waiting = n;
    for (;;) {
        if (progress) progress(waiting);
        if (waiting == 0) break;
        waiting -= std::min(waiting, ChunkSize);
        const qsizetype chunkEnd = n - waiting;
        // A pair may reach one character past the chunk's end; the next chunk
        // then starts after it, which keeps every pair of the whole text.
        while (i < chunkEnd) {
            const qsizetype run = ordinaryRun(s, i, chunkEnd, n, o);
            i += run;
            o += run;
            if (i >= chunkEnd) break;
            const char16_t c = s[i];
            const bool pairs = i + 1 < n && s[i + 1] == c;
            if (c == u'\t' || (c == u' ' && pairs)) {
                ++i;
            } else if (c == u'\n' && pairs) {
                *o++ = u'\n';
                *o++ = u'\n';
                i += 2;
            } else {
                *o++ = c == u'\n' ? single : c;
                ++i;
            }
        }
    }
    *o++ = u'\n';
    *o++ = u'\n';
    out.truncate(o - begin);
    return out;
}

} // namespace book
