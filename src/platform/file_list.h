#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The names of every entry of a folder: files and sub-folders, hidden ones
// included ("." and ".." excepted). The order is unspecified; callers sort.
class FileList {
public:
    explicit FileList(const QString& folder);
    qsizetype Count() const { return names_.size(); }
    QString Name(qsizetype index) const { return names_.value(index); }

private:
    QStringList names_;
};

} // namespace platform
