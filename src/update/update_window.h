#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace update {
class HttpClient;
}

// The update check: fetches the version feed, tells the user the running
// version is current or offers the one the feed names. At most one exists;
// closing it destroys it and ends its request.
class updateWindow : public QDialog {
    Q_OBJECT
public:
    // Creates and shows the window, which starts the check, or brings the
    // open one to the front. mainWindow, when there is one, gets the focus
    // as the check starts and when it fails.
    static updateWindow* showWindow(QWidget* mainWindow);
    // The open window, or nullptr.
    static updateWindow* instance();

    ~updateWindow() override;

    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    update::HttpClient* hp = nullptr;
    QPushButton* PushButton1 = nullptr;

    // True: no message when the running version is current.
    bool automaticCheck = false;

    void startCheck();
    void PushButton1_Action();
    void hp_PageReceived(const QString& url, int httpStatus,
                         const QList<QPair<QByteArray, QByteArray>>& headers,
                         const QString& content);
    void hp_Error(int code);
    // Nothing arrived from the server for too long.
    void hp_NoAnswer();
    void askUpgrade(const QString& newVersion, const QString& description,
                    const QString& downloadAddress, bool free);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit updateWindow(QWidget* mainWindow);
    // Gives the focus to the main window itself, so that none of its
    // controls holds it.
    void focusMainWindow();
    // Tells the user why the check ended and closes both windows.
    void failed(const QString& message);
    QPointer<QWidget> mainWindow_;
};
