#include "book/book_text.h"

#include <algorithm>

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

QString reflow(QStringView text, ReflowMode mode, const Progress& progress) {
    const char16_t single = mode == ReflowMode::KeepLines ? u'\n' : u' ';
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    QString out(n + 2, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());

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
            const char16_t c = s[i];
            if (c > u' ') {
                *o++ = c;
                ++i;
            } else if (c == u'\t') {
                ++i;
            } else if (c == u'\n') {
                if (i + 1 < n && s[i + 1] == u'\n') {
                    *o++ = u'\n';
                    *o++ = u'\n';
                    i += 2;
                } else {
                    *o++ = single;
                    ++i;
                }
            } else if (c == u' ' && i + 1 < n && s[i + 1] == u' ') {
                ++i;
            } else {
                *o++ = c;
                ++i;
            }
        }
    }
    *o++ = u'\n';
    *o++ = u'\n';
    out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

} // namespace book
