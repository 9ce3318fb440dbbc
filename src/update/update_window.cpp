#include "update/update_window.h"

#include "base/version.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "update/addresses.h"
#include "update/feed.h"
#include "update/http_client.h"
#include "update/self_test.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

QPointer<updateWindow> theWindow;

void openWebAddress(const QUrl& url) {
    if (update::isWebAddress(url)) platform::openAddress(url);
}

// The feed's texts are shown in the prompt; whatever their length, the
// prompt and its buttons must fit on the screen.
constexpr qsizetype VersionMax = 40;
constexpr qsizetype DescriptionMax = 600;
constexpr qsizetype WordMax = 40;

} // namespace

updateWindow* updateWindow::showWindow(QWidget* mainWindow) {
    if (theWindow) {
        theWindow->raise();
        theWindow->activateWindow();
        return theWindow;
    }
    theWindow = new updateWindow(mainWindow);
    theWindow->show();
    theWindow->startCheck();
    return theWindow;
}

updateWindow* updateWindow::instance() {
    return theWindow;
}

updateWindow::updateWindow(QWidget* mainWindow) : mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("updateWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Update"));
    setFixedSize(300, 120);

    StaticText1 = new QLabel(QStringLiteral("Checking for update..."), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 19, 266, 20);
    QFont arial(QStringLiteral("Arial"), 12);
    arial.setBold(false);
    StaticText1->setFont(arial);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = StaticText1->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(p);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 46, 260, 12);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    hp = new update::HttpClient(this);
    hp->setObjectName(QStringLiteral("hp"));
    connect(hp, &update::HttpClient::pageReceived, this,
            [this](const QUrl& url, int status, const QList<QPair<QByteArray, QByteArray>>& headers,
                   const QString& content) {
                hp_PageReceived(url.toString(), status, headers, content);
            });
    connect(hp, &update::HttpClient::error, this, [this](int code) { hp_Error(code); });
    connect(hp, &update::HttpClient::noAnswer, this, [this] { hp_NoAnswer(); });
    connect(hp, &update::HttpClient::tooLarge, this, [this] {
        failed(QStringLiteral("The update information could not be read. Please try again later."));
    });

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(208, 80, 72, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

updateWindow::~updateWindow() {
    if (theWindow == this) theWindow = nullptr;
}

void updateWindow::startCheck() {
    ProgressBar1->setRange(0, 0);
    hp->get(update::feedUrl());
    focusMainWindow();
}

void updateWindow::PushButton1_Action() {
    close();
}

// Escape is the cancel button.
void updateWindow::reject() {
    PushButton1_Action();
}

void updateWindow::closeEvent(QCloseEvent* event) {
    // The window is destroyed only later; its request must not answer in
    // between.
    hp->cancel();
    if (theWindow == this) theWindow = nullptr;
    event->accept();
}

void updateWindow::hp_PageReceived(const QString& /*url*/, int httpStatus,
                                   const QList<QPair<QByteArray, QByteArray>>& /*headers*/,
                                   const QString& content) {
    // A server's error page is not a feed: reading it as one would offer an
    // "upgrade" to whatever it happens to hold.
    if (httpStatus >= 400) {
        hp_Error(httpStatus);
        return;
    }
    const std::optional<update::Feed> feed = update::readFeed(content);
    if (!feed) {
        failed(QStringLiteral("The update information could not be read. Please try again later."));
        return;
    }
    ProgressBar1->hide();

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
    StaticText1->setText(QStringLiteral("This version is current."));
    StaticText1->repaint();
    if (!automaticCheck)
        platform::msgBox(
            QStringLiteral("You are using the current version. No update is available."));
    close();
    if (selfTest* s = selfTest::instance()) s->close();
}

void updateWindow::hp_Error(int code) {
    failed(QStringLiteral("There was a communication error ") +
           QStringLiteral("with the website. Please try ") +
           QStringLiteral("again later. (Code: ") + QString::number(code) + QStringLiteral(")"));
}

void updateWindow::hp_NoAnswer() {
    failed(QStringLiteral(
        "There was a communication error with the website: the server did not answer. "
        "Please try again later."));
}

void updateWindow::failed(const QString& message) {
    platform::desktop().beep();
    platform::msgBox(message);
    close();
    if (selfTest* s = selfTest::instance()) s->close();
    if (mainWindow_) mainWindow_->activateWindow();
    focusMainWindow();
}

void updateWindow::focusMainWindow() {
    if (mainWindow_) mainWindow_->setFocus(Qt::OtherFocusReason);
}

void updateWindow::askUpgrade(const QString& newVersion, const QString& description,
                              const QString& downloadAddress, bool free) {
    platform::MessageRequest r;
    r.title = QStringLiteral("New version available!");
    r.icon = platform::Icon::Question;
    r.text = update::upgradeQuestion(update::shortened(newVersion, VersionMax, WordMax),
                                     QString::fromLatin1(version::Short), free);
    r.secondaryText = update::shortened(description, DescriptionMax, WordMax);
    r.buttons = {platform::Button::OK, platform::Button::Cancel, platform::Button::Alternate};
    r.defaultButton = platform::Button::OK;
    r.alternateCaption = QStringLiteral("Go to Website");

    switch (platform::dialogs().ask(r)) {
    case platform::Button::OK:
        openWebAddress(QUrl(downloadAddress));
        close();
        break;
    case platform::Button::Alternate:
        openWebAddress(update::webSite());
        break;
    default:
        close();
        break;
    }
}
