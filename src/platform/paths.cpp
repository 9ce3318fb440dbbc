/*
 * Finds two standard per-user folders through QStandardPaths, with a home-relative fallback when
 * it reports none.
 */
#include "platform/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString documentsFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The fallback folder may not exist; it is not created here.
    if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral("Documents"));
    return dir;
}

QString preferencesFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral(".config"));
    return dir;
}

} // namespace platform
