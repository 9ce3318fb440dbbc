#include "navigation/search_core.h"

namespace search {

int findFrom(QStringView text, QStringView what, int from) {
    if (what.isEmpty() || from < 1 || from > text.size()) return 0;
    const qsizetype at = text.indexOf(what, from - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at) + 1;
}

int countHits(QStringView text, QStringView what) {
    if (what.isEmpty()) return 0;
    int hits = 0;
    for (int p = findFrom(text, what, 1); p > 0; p = findFrom(text, what, p + 1)) ++hits;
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

} // namespace search
