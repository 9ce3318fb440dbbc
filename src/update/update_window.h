#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
struct System;
}
namespace update {
class HttpClient;
struct UpdateServer;
} // namespace update

// The update check: fetches the version feed, tells the user the running
// version is current or offers the one the feed names. At most one exists;
// closing it destroys it and ends its request. Tests and screen readers find
// its controls by their design names (objectName).
class UpdateWindow : public QDialog {
    Q_OBJECT
public:
    // Creates and shows the window, which starts the check, or brings the
    // open one to the front. mainWindow, when there is one, gets the focus
    // as the check starts and when it fails. The window asks server, and
    // speaks to the user through system; both outlive it.
    static UpdateWindow* showWindow(QWidget* mainWindow, platform::System& system,
                                    const update::UpdateServer& server);
    // The open window, or nullptr.
    static UpdateWindow* instance();

    ~UpdateWindow() override;

    // True: no message when the running version is current.
    void setAutomaticCheck(bool automatic) { automaticCheck_ = automatic; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    UpdateWindow(QWidget* mainWindow, platform::System& system, const update::UpdateServer& server);
    void startCheck();
    void pageReceived(int httpStatus, const QString& content);
    void communicationError(int code);
    // Nothing arrived from the server for too long.
    void noAnswer();
    void askUpgrade(const QString& newVersion, const QString& description,
                    const QString& downloadAddress, bool free);
    // Gives the focus to the main window itself, so that none of its
    // controls holds it.
    void focusMainWindow();
    // Tells the user why the check ended and closes both windows.
    void failed(const QString& message);

    QPointer<QWidget> mainWindow_;
    platform::System& system_;
    const update::UpdateServer& server_;
    bool automaticCheck_ = false;
    QLabel* statusLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    update::HttpClient* http_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
