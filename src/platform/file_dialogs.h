#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// The standard dialog for choosing files to open. Tests replace it so that no
// real dialog waits for a click.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The files the user chose (one or several), or none when cancelled.
    virtual QStringList chooseTextFiles(QWidget* parent, const QString& caption) = 0;
};

// The real QFileDialog, showing plain-text files, opening in the Downloads
// folder the first time and where the user last chose afterwards.
class WidgetFileDialogs : public FileDialogs {
public:
    QStringList chooseTextFiles(QWidget* parent, const QString& caption) override;

private:
    QString lastFolder_;
};

} // namespace platform
