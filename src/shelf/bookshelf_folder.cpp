/*
 * Joins the user's Documents folder with the fixed bookshelf folder name.
 */
#include "shelf/bookshelf_folder.h"

#include "platform/paths.h"

#include <QDir>

namespace shelf {

QString folder() {
    return QDir(platform::documentsFolder()).filePath(QString::fromLatin1(FolderName));
}

} // namespace shelf
