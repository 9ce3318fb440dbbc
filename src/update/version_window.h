#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
namespace platform {
struct System;
}
namespace update {
struct UpdateServer;
}

// The version window: the running version and the button that starts the
// update check. At most one exists; closing it destroys it. Tests and screen
// readers find its controls by their design names (objectName).
class VersionWindow : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window, or brings the open one to the front.
    // The check it starts gives the focus back to mainWindow, when there is
    // one. The check asks server and speaks through system, which outlive
    // the window.
    static VersionWindow* showWindow(QWidget* mainWindow, platform::System& system,
                                     const update::UpdateServer& server);
    static VersionWindow* instance();

    ~VersionWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VersionWindow(QWidget* mainWindow, platform::System& system,
                  const update::UpdateServer& server);
    // Puts the running version beside its caption.
    void showVersion();
    void checkForUpdates();

    QPointer<QWidget> mainWindow_;
    platform::System& system_;
    const update::UpdateServer& server_;
    QLabel* versionCaption_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QPushButton* checkButton_ = nullptr;
};
