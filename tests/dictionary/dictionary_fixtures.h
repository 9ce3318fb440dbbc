#pragma once

#include "dictionary/dictionary_service.h"

#include <QString>

// The tiny dictd databases of fixtures/ (see make_fixtures.sh) and the
// shortened WordNet exception lists beside them.
namespace dictfixtures {

inline QString dir() {
    return QStringLiteral(PARLAVOX_FIXTURES_DIR);
}
inline QString index(const char* style) {
    return dir() + QLatin1Char('/') + QLatin1String(style) + QStringLiteral(".index");
}
inline QString data(const char* style) {
    return dir() + QLatin1Char('/') + QLatin1String(style) +
           (QLatin1String(style) == QLatin1String("folded") ? QStringLiteral(".dict.dz")
                                                            : QStringLiteral(".dict"));
}
inline QString morphology() {
    return dir() + QStringLiteral("/morphology");
}
inline dictionary::DictionaryPaths paths(const char* style) {
    return {index(style), data(style), morphology()};
}

} // namespace dictfixtures
