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

} // namespace speech
