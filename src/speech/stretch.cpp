#include "speech/stretch.h"

#include <algorithm>

namespace speech {

bool isBlank(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
}

Stretch stretchAt(QStringView text, int t) {
    const int length = static_cast<int>(text.size());
    t = std::clamp(t, 0, length);
    Stretch s;
    s.start = t;
    const qsizetype lf = text.indexOf(QLatin1Char('\n'), t);
    if (lf < 0) {
        s.length = length - t;
        s.next = length;
        s.last = true;
        return s;
    }
    const int f = static_cast<int>(lf);
    s.length = f - t + 1;
    // Only a line feed is skipped: in a text whose paragraphs are not
    // separated by an empty line, the character after the line feed is the
    // first letter of the next paragraph.
    s.next = (f + 1 < length && text[f + 1] == QLatin1Char('\n')) ? f + 2 : f + 1;
    s.last = isBlank(text.mid(f + 1));
    return s;
}

Stretch stretchAt(const platform::TextReader& text, int t) {
    const qsizetype length = text.size;
    Stretch s;
    s.start = int(std::clamp<qsizetype>(t, 0, length));
    // A paragraph is seldom longer than a few thousand characters.
    const qsizetype step = std::min<qsizetype>(4096, std::max<qsizetype>(text.stretch, 1));
    qsizetype lf = -1;
    for (qsizetype at = s.start; at < length && lf < 0;) {
        const qsizetype end = std::min(length, at + step);
        const qsizetype found = text.read(at, end).indexOf(QLatin1Char('\n'));
        if (found >= 0) lf = at + found;
        at = end;
    }
    if (lf < 0) {
        s.length = int(length) - s.start;
        s.next = int(length);
        s.last = true;
        return s;
    }
    s.length = int(lf) - s.start + 1;
    s.next = (lf + 1 < length && text.read(lf + 1, lf + 2) == QLatin1String("\n")) ? int(lf) + 2
                                                                                   : int(lf) + 1;
    bool blank = true;
    platform::forEachStretch(text, lf + 1, length, [&blank](QStringView piece) {
        blank = isBlank(piece);
        return blank;
    });
    s.last = blank;
    return s;
}

} // namespace speech
