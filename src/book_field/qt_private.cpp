/*
 * Works out the fast-path switch once, in a function-local static, so later changes to the
 * environment have no effect.
 */
#include "book_field/qt_private.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

namespace book_field {

bool qtPrivateOn() {
#if PARLAVOX_QT_PRIVATE
    static const bool on = std::strcmp(qVersion(), QT_VERSION_STR) == 0 &&
                           qgetenv("PARLAVOX_QT_PRIVATE") != QByteArrayLiteral("0");
    return on;
#else
    return false;
#endif
}

} // namespace book_field
