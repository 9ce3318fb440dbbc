#include "platform/file_list.h"

#include <QDir>

namespace platform {

FileList::FileList(const QString& folder) {
    QDir dir(folder);
    names_ = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Unsorted);
}

} // namespace platform
