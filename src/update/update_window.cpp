/*
 * Runs one update check in an application-modal window. startCheck asks HttpClient for the feed,
 * and each of the client's four signals is connected to a handler. pageReceived turns error
 * statuses into communicationError and reads the feed with readFeed. It then either offers a newer
 * version through askUpgrade or reports the version current. communicationError, noAnswer and an
 * oversized page all end in failed, which beeps, shows a message and closes this window and any
 * open VersionWindow. closeEvent cancels the request, and HttpClient's drop disconnects the reply,
 * so the handlers hear nothing more from it.
 */
#include "update/update_window.h"

#include "base/version.h"
#include "platform/single_window.h"
#include "platform/system.h"
#include "update/addresses.h"
#include "update/feed.h"
#include "update/http_client.h"
#include "update/version_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Only http or https addresses with a host pass; anything else, such as a mailto: address, is
// dropped without a word.
void openWebAddress(const platform::System& system, const QUrl& url) {
    if (update::isWebAddress(url)) system.openAddress(url);
}

// The feed's texts are shown in the prompt; whatever their length, the
// prompt and its buttons must fit on the screen.
constexpr qsizetype VersionMax = 40;
constexpr qsizetype DescriptionMax = 600;
// Both feed texts go through shortened with this same limit, so the prompt has no unbroken run
// much beyond 40 characters.
constexpr qsizetype WordMax = 40;

} // namespace

UpdateWindow* UpdateWindow::showWindow(QWidget* mainWindow, platform::System& system,
                                       const update::UpdateServer& server) {
    // Asking again only raises the open window; its check is not restarted.
    if (UpdateWindow* open = instance()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new UpdateWindow(mainWindow, system, server);
    window->show();
    // startCheck runs only for a new window, and only after it is shown.
    window->startCheck();
    return window;
}

UpdateWindow* UpdateWindow::instance() {
    return platform::findWindow<UpdateWindow>(/*openOnly=*/true);
}

UpdateWindow::UpdateWindow(QWidget* mainWindow, platform::System& system,
                           const update::UpdateServer& server)
    : mainWindow_(mainWindow), system_(system), server_(server) {
    setObjectName(QStringLiteral("updateWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Until this window closes, the rest of the application takes no input.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Update"));
    setFixedSize(300, 120);

    statusLabel_ = new QLabel(QStringLiteral("Checking for update..."), this);
    statusLabel_->setObjectName(QStringLiteral("StaticText1"));
    statusLabel_->setGeometry(20, 19, 266, 20);
    QFont arial(QStringLiteral("Arial"), 12);
    arial.setBold(false);
    statusLabel_->setFont(arial);
    statusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = statusLabel_->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    statusLabel_->setPalette(p);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(20, 46, 260, 12);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);

    http_ = new update::HttpClient(this);
    http_->setObjectName(QStringLiteral("hp"));
    // The silence limit comes from the server settings, so a test can shorten the 30000 ms
    // default.
    http_->setNoAnswerTimeout(server_.noAnswerMs);
    connect(http_, &update::HttpClient::pageReceived, this,
            [this](const QUrl&, int status, const QList<QPair<QByteArray, QByteArray>>&,
                   const QString& content) { pageReceived(status, content); });
    connect(http_, &update::HttpClient::error, this,
            [this](int code) { communicationError(code); });
    connect(http_, &update::HttpClient::noAnswer, this, [this] { noAnswer(); });
    // A page over HttpClient::MaxPageBytes gets the same wording as a feed that cannot be read.
    connect(http_, &update::HttpClient::tooLarge, this, [this] {
        failed(QStringLiteral("The update information could not be read. Please try again later."));
    });

    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("PushButton1"));
    cancelButton_->setGeometry(208, 80, 72, 20);
    cancelButton_->setDefault(true);
    // Cancel only closes; closeEvent then stops the request.
    connect(cancelButton_, &QPushButton::clicked, this, [this] { close(); });
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::startCheck() {
    // A range of 0 to 0 makes the bar a busy indicator, since the check reports no progress.
    progressBar_->setRange(0, 0);
    http_->get(server_.feedUrl());
    focusMainWindow();
}

// Escape is the cancel button.
void UpdateWindow::reject() {
    close();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    // The window is destroyed only later; its request must not answer in
    // between.
    http_->cancel();
    event->accept();
}

void UpdateWindow::pageReceived(int httpStatus, const QString& content) {
    // A server's error page is not a feed: reading it as one would offer an
    // "upgrade" to whatever it happens to hold.
    if (httpStatus >= 400) {
        // The status itself becomes the code, so a 404 page is reported as "(Code: 404)".
        communicationError(httpStatus);
        return;
    }
    const std::optional<update::Feed> feed = update::readFeed(content);
    // Reached when a tag pair is missing or the version fails the dotted-number check.
    if (!feed) {
        failed(QStringLiteral("The update information could not be read. Please try again later."));
        return;
    }
    progressBar_->hide();

    // Only a newer version is offered: going back to an older one is no
    // upgrade, whatever the server says.
    if (update::compareVersion(feed->currentVersion, version::Major, version::Minor,
                               version::BugFix) > 0) {
        // The feed names no download address; the prompt gets the
        // configured download page.
        askUpgrade(feed->currentVersion, feed->description, update::downloadPage().toString(),
                   feed->free);
        return;
    }
    // Reached for an equal or older feed version: with a running 2.2.1, feeds of 2.2.1 and 2.1.9
    // both end here.
    statusLabel_->setText(QStringLiteral("This version is current."));
    // repaint draws the new text at once, before the message box below.
    statusLabel_->repaint();
    // When automaticCheck_ is set, no confirmation is shown; the window closes either way.
    if (!automaticCheck_)
        system_.dialogs->msgBox(
            QStringLiteral("You are using the current version. No update is available."));
    close();
    // Any open VersionWindow that instance() finds is closed too.
    if (VersionWindow* s = VersionWindow::instance()) s->close();
}

void UpdateWindow::communicationError(int code) {
    failed(QStringLiteral("There was a communication error ") +
           QStringLiteral("with the website. Please try ") +
           QStringLiteral("again later. (Code: ") + QString::number(code) + QStringLiteral(")"));
}

void UpdateWindow::noAnswer() {
    failed(QStringLiteral(
        "There was a communication error with the website: the server did not answer. "
        "Please try again later."));
}

void UpdateWindow::failed(const QString& message) {
    // Each failure path beeps and shows its message before anything closes.
    system_.desktop->beep();
    system_.dialogs->msgBox(message);
    close();
    if (VersionWindow* s = VersionWindow::instance()) s->close();
    // mainWindow_ is a QPointer; when the main window is gone it is null, and this step and
    // focusMainWindow do nothing.
    if (mainWindow_) mainWindow_->activateWindow();
    focusMainWindow();
}

void UpdateWindow::focusMainWindow() {
    if (mainWindow_) mainWindow_->setFocus(Qt::OtherFocusReason);
}

void UpdateWindow::askUpgrade(const QString& newVersion, const QString& description,
                              const QString& downloadAddress, bool free) {
    platform::MessageRequest r;
    r.title = QStringLiteral("New version available!");
    r.icon = platform::Icon::Question;
    // The feed's version is cut to VersionMax before it enters the sentence; the running version
    // is version::Short.
    r.text = update::upgradeQuestion(update::shortened(newVersion, VersionMax, WordMax),
                                     QString::fromLatin1(version::Short), free);
    r.secondaryText = update::shortened(description, DescriptionMax, WordMax);
    r.buttons = {platform::Button::OK, platform::Button::Cancel, platform::Button::Alternate};
    r.defaultButton = platform::Button::OK;
    r.alternateCaption = QStringLiteral("Go to Website");

    // OK opens the configured download page and closes the window. Go to Website opens the web
    // site and leaves the window open. Any other answer, Cancel included, closes the window.
    switch (system_.dialogs->ask(r)) {
    case platform::Button::OK:
        openWebAddress(system_, QUrl(downloadAddress));
        close();
        break;
    case platform::Button::Alternate:
        openWebAddress(system_, update::webSite());
        break;
    default:
        close();
        break;
    }
}
