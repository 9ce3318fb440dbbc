#pragma once

#include <QString>
#include <QStringView>
#include <functional>

namespace platform {

// A long text read a stretch at a time, so that work over a whole book needs
// no copy of all of it. read(from, to) gives the characters [from, to),
// which the caller keeps within [0, size].
struct TextReader {
    qsizetype size = 0;
    std::function<QString(qsizetype from, qsizetype to)> read;
    // How many characters one read should take at most, where the caller
    // picks its stretches itself.
    qsizetype stretch = 64 * 1024;
};

// A reader over a text the caller keeps alive.
inline TextReader readerOf(QStringView text, qsizetype stretch = 64 * 1024) {
    return {text.size(),
            [text](qsizetype from, qsizetype to) { return text.mid(from, to - from).toString(); },
            stretch};
}

// Calls use with the whole text from from to to in stretches, never cutting a
// surrogate pair in two, until use returns false.
inline void forEachStretch(const TextReader& reader, qsizetype from, qsizetype to,
                           const std::function<bool(QStringView)>& use) {
    while (from < to) {
        qsizetype end = std::min(to, from + std::max<qsizetype>(reader.stretch, 2));
        QString piece = reader.read(from, end);
        if (end < to && !piece.isEmpty() && piece.back().isHighSurrogate()) {
            piece.chop(1);
            --end;
        }
        if (!use(piece)) return;
        from = end;
    }
}

} // namespace platform
