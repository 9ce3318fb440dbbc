#include "platform/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

std::shared_ptr<FileDialogs>& current() {
    static std::shared_ptr<FileDialogs> instance = std::make_shared<WidgetFileDialogs>();
    return instance;
}

// E-texts are downloaded: that is where a user looks for one first.
QString downloads() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace

QStringList WidgetFileDialogs::chooseTextFiles(QWidget* parent, const QString& caption) {
    QStringList files = QFileDialog::getOpenFileNames(
        parent, caption, lastFolder_.isEmpty() ? downloads() : lastFolder_,
        QStringLiteral("Plain-text e-books (*.txt *.TXT);;All files (*)"));
    if (!files.isEmpty()) lastFolder_ = QFileInfo(files.first()).absolutePath();
    return files;
}

FileDialogs& fileDialogs() {
    return *current();
}

void setFileDialogs(std::shared_ptr<FileDialogs> replacement) {
    current() = replacement ? std::move(replacement) : std::make_shared<WidgetFileDialogs>();
}

} // namespace platform
