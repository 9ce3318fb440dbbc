#include "platform/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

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

} // namespace platform
