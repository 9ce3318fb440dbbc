#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The version window: the running version and the button that starts the
// update check. At most one exists; closing it destroys it. Tests and screen
// readers find its controls by their design names (objectName).
class VersionWindow : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window, or brings the open one to the front.
    // The check it starts gives the focus back to mainWindow, when there is
    // one.
    static VersionWindow* showWindow(QWidget* mainWindow);
    static VersionWindow* instance();

    ~VersionWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit VersionWindow(QWidget* mainWindow);
    // Puts the running version beside its caption.
    void showVersion();
    void checkForUpdates();

    QPointer<QWidget> mainWindow_;
    QLabel* versionCaption_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QPushButton* checkButton_ = nullptr;
};
