#include "platform/file_list.h"

#include <QFile>
#include <cstring>
#include <dirent.h>

namespace platform {

FileList::FileList(const QString& folder) {
    // Read straight from the folder: QDir makes a file-information object
    // for every entry, several times the cost of the names on a shelf of
    // thousands of books.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        names_.append(QFile::decodeName(name));
    }
    ::closedir(dir);
}

} // namespace platform
