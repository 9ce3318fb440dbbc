/*
 * Drives the whole update check against a local FeedServer. Pressing Check for Updates in the
 * version window opens the modal update window, which fetches the feed and then reports the
 * current version, offers a newer one, or reports a failure through the scripted dialogs and
 * desktop. Before every test the fixture opens and shows the main window, points the update server
 * at its own FeedServer and opens the version window. TearDown deletes both singleton windows and
 * spins once before the base teardown deletes the main window. Tests looping over cases reopen the
 * version window and clear the recorded boxes, beeps and openings each time.
 */
#include "base/version.h"
#include "feed_server.h"
#include "main_window/main_window.h"
#include "support/test_support.h"
#include "update/addresses.h"
#include "update/feed.h"
#include "update/http_client.h"
#include "update/update_window.h"
#include "update/version_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using platform::Button;
using updatetest::FeedServer;
using updatetest::spin;
using updatetest::waitUntil;

namespace {

// %1 takes the code: the HTTP status for an error page, or 1 for a refused connection in the cases
// below.
const QString kCommunicationError = QStringLiteral(
    "There was a communication error with the website. Please try again later. (Code: %1)");
const QString kNoAnswer = QStringLiteral("There was a communication error with the website: the "
                                         "server did not answer. Please try again later.");
// Shown for any 200 answer that the feed reader rejects, including bodies too large to read.
const QString kUnreadable =
    QStringLiteral("The update information could not be read. Please try again later.");

// A version relative to the running one.
QString running(int major, int minor, int bugFix) {
    // Offsets apply per field without carrying: for a running 2.2.1, running(0, 0, -1) gives 2.2.0
    // and running(-1, 9, 9) gives 1.11.10.
    return QStringLiteral("%1.%2.%3")
        .arg(version::Major + major)
        .arg(version::Minor + minor)
        .arg(version::BugFix + bugFix);
}

// Values go in as they are, so a test can pass an empty or very long version or description.
QByteArray feed(const QString& version, const QString& description, const QString& free) {
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Parlavox><CurrentVersion>%1</CurrentVersion>"
                          "<Description>%2</Description><Free>%3</Free></Parlavox>\n")
        .arg(version, description, free)
        .toUtf8();
}

class UpdateCheckTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Shown, so the tests can check where focus lands when the update window opens and closes.
        openWindow()->show();
        surroundings->updateServer.feedBase = server.base();
        // The check always starts from the version window, as in the program.
        showVersionWindow();
    }
    void TearDown() override {
        // Deleting the instances, not just closing them, leaves no window behind for the next test
        // even when a step failed midway.
        delete UpdateWindow::instance();
        delete VersionWindow::instance();
        spin(0);
        MainWindowTest::TearDown();
    }

    VersionWindow* showVersionWindow() {
        return VersionWindow::showWindow(w, surroundings->system, surroundings->updateServer);
    }

    // Presses "Check for Updates" and runs until the check has settled: the
    // update window gone or a box shown.
    QPointer<UpdateWindow> check(bool automatic = false) {
        // The version window's first button starts the check; the update window exists right after
        // the click, before any answer.
        child<QPushButton>(VersionWindow::instance(), "PushButton1")->click();
        QPointer<UpdateWindow> u = UpdateWindow::instance();
        EXPECT_TRUE(u);
        // Set before the event loop runs again, so it is in place before the answer can arrive.
        if (u) u->setAutomaticCheck(automatic);
        // Settled means the update window is gone (the QPointer reads null) or a box was recorded,
        // within waitUntil's default 15 seconds.
        EXPECT_TRUE(waitUntil([&] { return !u || !dialogs->shown.isEmpty(); }));
        return u;
    }

    FeedServer server;
};

TEST_F(UpdateCheckTest, OpeningStartsTheRequestWithAnIndeterminateBarAndFocusesTheMainWindow) {
    // Held, the answer never comes, so the window stays in its waiting state for the checks below.
    server.holdAnswers();
    w->bookField()->setFocus();
    child<QPushButton>(VersionWindow::instance(), "PushButton1")->click();
    UpdateWindow* u = UpdateWindow::instance();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->windowTitle(), QStringLiteral("Update"));
    EXPECT_TRUE(u->isModal());
    EXPECT_EQ(child<QLabel>(u, "StaticText1")->text(), QStringLiteral("Checking for update..."));
    // A maximum of 0 makes the bar indeterminate.
    EXPECT_EQ(child<QProgressBar>(u, "ProgressBar1")->maximum(), 0);
    EXPECT_TRUE(child<QPushButton>(u, "PushButton1")->isDefault());
    // Starting the check takes focus from the book field and leaves it on the main window itself.
    EXPECT_EQ(w->focusWidget(), w);
    ASSERT_TRUE(waitUntil([&] { return !server.requestLines.isEmpty(); }));
    EXPECT_EQ(server.requestLines.first(), QByteArray("GET /Updates/parlavox.xml HTTP/1.1"));
    // Asking again brings the same window forward and sends nothing more.
    EXPECT_EQ(UpdateWindow::showWindow(w, surroundings->system, surroundings->updateServer), u);
    // 100 ms of event loop would let a second request arrive; the count stays at one.
    spin(100);
    EXPECT_EQ(server.requestLines.size(), 1);
}

TEST_F(UpdateCheckTest, CurrentVersionSaysSoThenClosesBothWindows) {
    struct Case {
        QByteArray page;
        bool automatic;
    } cases[] = {
        {feed(QString::fromLatin1(version::Short), QStringLiteral("Same"), QStringLiteral("Yes")),
         false},
        // Extra fields are ignored; lower-case tags are found.
        {QStringLiteral(
             "<currentversion>%1.9</currentversion><description></description><free>no</free>")
             .arg(version::Short)
             .toUtf8(),
         false},
        {feed(QString::fromLatin1(version::Short), {}, {}), true},
        // An older version is no upgrade.
        {feed(running(0, 0, -1), QStringLiteral("Old"), QStringLiteral("Yes")), false},
        {feed(running(-1, 9, 9), QStringLiteral("Old"), QStringLiteral("Yes")), false},
        {feed(QStringLiteral("%1.%2").arg(version::Major).arg(version::Minor), {}, {}), false},
        {feed(QStringLiteral("0.9.9"), {}, {}), true},
    };
    // Each case starts from a fresh version window, because a settled check closes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        dialogs->shown.clear();
        showVersionWindow();
        server.serve(200, c.page);
        // The label must read the result by the time the box is up.
        QString labelAtMessage;
        // Records the update window's label at the moment the box is asked for, then passes the
        // request on, so the scripted dialogs still record and answer it.
        struct Spy : platform::Dialogs {
            std::shared_ptr<platform::ScriptedDialogs> inner;
            QString* label;
            Button ask(const platform::MessageRequest& r) override {
                if (UpdateWindow* u = UpdateWindow::instance())
                    *label = child<QLabel>(u, "StaticText1")->text();
                return inner->ask(r);
            }
        };
        auto spy = std::make_shared<Spy>();
        spy->inner = dialogs;
        spy->label = &labelAtMessage;
        // Only this case's dialogs are replaced; the end of the loop body puts the scripted ones
        // back.
        surroundings->system.dialogs = spy;

        child<QPushButton>(VersionWindow::instance(), "PushButton1")->click();
        QPointer<UpdateWindow> u = UpdateWindow::instance();
        ASSERT_TRUE(u);
        u->setAutomaticCheck(c.automatic);
        // After a current-version result the update window deletes itself, whether or not a box
        // was shown.
        ASSERT_TRUE(waitUntil([&] { return !u; }));
        EXPECT_EQ(VersionWindow::instance(), nullptr);
        // An automatic check stays silent when nothing is newer.
        if (c.automatic) {
            EXPECT_TRUE(dialogs->shown.isEmpty());
        } else {
            ASSERT_EQ(dialogs->shown.size(), 1);
            EXPECT_EQ(dialogs->shown[0].text,
                      QStringLiteral("You are using the current version. No update is available."));
            EXPECT_EQ(dialogs->shown[0].buttons, QList<Button>{Button::OK});
            EXPECT_EQ(labelAtMessage, QStringLiteral("This version is current."));
        }
        EXPECT_TRUE(desktop->opened.isEmpty());
        surroundings->system.dialogs = dialogs;
    }
}

TEST_F(UpdateCheckTest, NewerVersionIsOfferedAndTheAnswerIsCarriedOut) {
    const QString running = QString::fromLatin1(version::Short);
    // The qualified name reaches the free function, which the local running shadows.
    const QString nextBugFix = ::running(0, 0, 1);
    // Newer as a number but, for a minor below 10, lower as text: against 2.2.1 it gives 2.12.0,
    // and 2.1 sorts before 2.2.
    const QString tenMinorsOn =
        QStringLiteral("%1.%2.0").arg(version::Major).arg(version::Minor + 10);
    struct Case {
        QByteArray page;
        Button answer;
        QString text;
        QString description;
        QList<QUrl> opened;
        bool updateWindowStays;
    } cases[] = {
        {feed(QStringLiteral("9.0.0"), QStringLiteral("Faster reading."), QStringLiteral("Yes")),
         Button::OK,
         update::upgradeQuestion(QStringLiteral("9.0.0"), running, true),
         QStringLiteral("Faster reading."),
         {update::downloadPage()},
         false},
        {feed(QStringLiteral("9.0"), QStringLiteral("d"), QStringLiteral("yes")),
         Button::Cancel,
         update::upgradeQuestion(QStringLiteral("9.0"), running, true),
         QStringLiteral("d"),
         {},
         false},
        {feed(QStringLiteral("9"), QStringLiteral("d"), QStringLiteral("YES")),
         Button::Alternate,
         update::upgradeQuestion(QStringLiteral("9"), running, true),
         QStringLiteral("d"),
         {update::webSite()},
         true},
        {feed(QStringLiteral("10.1.0"), QStringLiteral("Paid"), QStringLiteral("No")),
         Button::OK,
         update::upgradeQuestion(QStringLiteral("10.1.0"), running, false),
         QStringLiteral("Paid"),
         {update::downloadPage()},
         false},
        {feed(QStringLiteral("10.1.0"), {}, {}),
         Button::Cancel,
         update::upgradeQuestion(QStringLiteral("10.1.0"), running, false),
         {},
         {},
         false},
        // Newer by the last field only, and by a field that is newer as a
        // number but not as text.
        {feed(nextBugFix, QStringLiteral("Fixes"), QStringLiteral("Yes")),
         Button::Cancel,
         update::upgradeQuestion(nextBugFix, running, true),
         QStringLiteral("Fixes"),
         {},
         false},
        {feed(tenMinorsOn, QStringLiteral("More"), QStringLiteral("Yes")),
         Button::Cancel,
         update::upgradeQuestion(tenMinorsOn, running, true),
         QStringLiteral("More"),
         {},
         false},
        {QByteArray(
             "<currentversion>9.1</currentversion><description>lc</description><free>yes</free>"),
         Button::Cancel,
         update::upgradeQuestion(QStringLiteral("9.1"), running, true),
         QStringLiteral("lc"),
         {},
         false},
    };
    // Each row gives the feed, the scripted answer to the prompt, the expected prompt text and
    // description, the addresses opened, and whether the update window survives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        dialogs->shown.clear();
        // One scripted answer for the one prompt each row expects.
        dialogs->answers = {c.answer};
        desktop->opened.clear();
        showVersionWindow();
        server.serve(200, c.page);

        QPointer<UpdateWindow> u = check();
        ASSERT_EQ(dialogs->shown.size(), 1);
        const platform::MessageRequest& r = dialogs->shown[0];
        EXPECT_EQ(r.title, QStringLiteral("New version available!"));
        EXPECT_EQ(r.icon, platform::Icon::Question);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.secondaryText, c.description);
        // Every row's prompt offers the same three buttons, with OK as default and the third
        // captioned Go to Website.
        EXPECT_EQ(r.buttons, (QList<Button>{Button::OK, Button::Cancel, Button::Alternate}));
        EXPECT_EQ(r.defaultButton, Button::OK);
        EXPECT_EQ(r.alternateCaption, QStringLiteral("Go to Website"));
        // OK opens the download page, Go to Website the web site, and Cancel nothing.
        EXPECT_EQ(desktop->opened, c.opened);
        // One pass runs the deferred delete of an update window that closed after the answer.
        spin(0);
        // Only Go to Website keeps the update window, with its bar hidden and its label unchanged;
        // its button then closes it.
        EXPECT_EQ(static_cast<bool>(u), c.updateWindowStays);
        EXPECT_EQ(UpdateWindow::instance() != nullptr, c.updateWindowStays);
        if (u) {
            EXPECT_TRUE(child<QProgressBar>(u, "ProgressBar1")->isHidden());
            EXPECT_EQ(child<QLabel>(u, "StaticText1")->text(),
                      QStringLiteral("Checking for update..."));
            child<QPushButton>(u, "PushButton1")->click();
        }
        EXPECT_NE(VersionWindow::instance(), nullptr) << "the version window stays open";
    }
}

TEST_F(UpdateCheckTest, WithoutABrowserTheDownloadAddressIsShown) {
    desktop->opens = false;
    server.serve(200, feed(QStringLiteral("9.0.0"), QStringLiteral("d"), QStringLiteral("Yes")));
    // Two answers: one for the prompt, one for the box that gives the address.
    dialogs->answers = {Button::OK, Button::OK};
    QPointer<UpdateWindow> u = check();
    ASSERT_EQ(dialogs->shown.size(), 2);
    // The download page was still requested. The desktop reported failure, so a second box shows
    // the address after a blank line.
    EXPECT_EQ(desktop->opened, QList<QUrl>{update::downloadPage()});
    EXPECT_TRUE(
        dialogs->shown[1].text.startsWith(QStringLiteral("Your web browser could not be opened.")));
    EXPECT_TRUE(dialogs->shown[1].text.endsWith(QStringLiteral("\n\n") +
                                                update::downloadPage().toString()));
    spin(0);
    EXPECT_FALSE(u);
}

// Whatever the server does, the check ends with a message the user can
// understand, in bounded time and memory.
TEST_F(UpdateCheckTest, FailuresBeepSayWhatHappenedAndCloseBothWindows) {
    // Page serves a status and body; Refusing points at a port with nothing listening; Silent
    // holds the answer past a shortened wait. Endless sends spaces without a length, and Announced
    // sends them under a 200 MB Content-Length.
    enum class Server { Page, Refusing, Silent, Endless, Announced };
    const QByteArray newer =
        feed(QStringLiteral("9.9.9"), QStringLiteral("d"), QStringLiteral("Yes"));
    struct Case {
        const char* what;
        Server server;
        int status;
        QByteArray page;
        QString message;
    } cases[] = {
        // An error page is not read as a feed, even one that names a version.
        {"not found", Server::Page, 404, newer, kCommunicationError.arg(404)},
        {"server error", Server::Page, 500, QByteArray("oops"), kCommunicationError.arg(500)},
        {"refused", Server::Refusing, 0, {}, kCommunicationError.arg(1)},
        {"never answers", Server::Silent, 0, {}, kNoAnswer},
        {"empty page", Server::Page, 200, QByteArray(), kUnreadable},
        {"page without the tags", Server::Page, 200,
         QByteArray("<html><body>Welcome</body></html>"), kUnreadable},
        {"empty version", Server::Page, 200, feed({}, QStringLiteral("d"), QStringLiteral("Yes")),
         kUnreadable},
        {"version that is no number", Server::Page, 200,
         feed(QStringLiteral("latest"), QStringLiteral("d"), QStringLiteral("Yes")), kUnreadable},
        {"end tag missing", Server::Page, 200,
         QByteArray("<Parlavox><CurrentVersion>9.0.0<Description>d</Description><Free>Yes</Free></"
                    "Parlavox>"),
         kUnreadable},
        {"page cut short", Server::Page, 200, newer.left(newer.indexOf("<Free>") + 8), kUnreadable},
        {"a tag missing", Server::Page, 200,
         QByteArray("<CurrentVersion>9.0.0</CurrentVersion><Free>Yes</Free>"), kUnreadable},
        {"a body without end", Server::Endless, 0, {}, kUnreadable},
        {"a body announced at 200 MB", Server::Announced, 0, {}, kUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->shown.clear();
        desktop->beeps = 0;
        showVersionWindow();
        w->bookField()->setFocus();
        // A server per case, so held sockets or endless mode from one case cannot reach the next.
        FeedServer server;
        surroundings->updateServer.feedBase = server.base();
        switch (c.server) {
        case Server::Page:
            server.serve(c.status, c.page);
            break;
        case Server::Refusing:
            surroundings->updateServer.feedBase = updatetest::refusingBase();
            break;
        case Server::Silent:
            server.holdAnswers();
            // 300 ms without an answer ends this check with kNoAnswer instead of waiting the
            // default time.
            surroundings->updateServer.noAnswerMs = 300;
            break;
        case Server::Endless:
            server.serveEndless();
            break;
        case Server::Announced:
            server.serveEndless(200LL * 1024 * 1024);
            break;
        }

        QPointer<UpdateWindow> u = check();
        // Restored from a default-built UpdateServer, so later cases and tests use the normal
        // wait.
        surroundings->updateServer.noAnswerMs = update::UpdateServer{}.noAnswerMs;
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].text, c.message);
        // Every failure beeps exactly once and opens nothing.
        EXPECT_EQ(desktop->beeps, 1);
        EXPECT_TRUE(desktop->opened.isEmpty());
        spin(0);
        EXPECT_FALSE(u);
        EXPECT_EQ(VersionWindow::instance(), nullptr);
        // Focus ends on the main window itself, not on the book field that had it before the
        // check.
        EXPECT_EQ(w->focusWidget(), w);
        // For endless bodies, the client must have closed the connection itself. It must also have
        // received under a quarter of the 256 MB limit (64 MB), well below the 200 MB announced.
        if (c.server == Server::Endless || c.server == Server::Announced) {
            // The client stopped reading long before the server would have.
            EXPECT_TRUE(waitUntil([&] { return server.endlessCutByClient; }));
            EXPECT_LT(server.endlessBytesSent, FeedServer::EndlessLimit / 4);
        }
    }
}

// The wait bounds the gap between data, not the whole answer. The 76-byte page at 20 ms per byte
// takes about 1.5 s, past the 600 ms wait, yet the check completes.
TEST_F(UpdateCheckTest, ASlowServerIsWaitedForAsLongAsDataComes) {
    // Each byte comes well within the wait, the whole page well after it.
    surroundings->updateServer.noAnswerMs = 600;
    const QByteArray page(
        "<CurrentVersion>0.1</CurrentVersion><Description></Description><Free></Free>");
    server.serve(200, page);
    server.serveSlowly(20);
    QPointer<UpdateWindow> u = check();
    ASSERT_EQ(dialogs->shown.size(), 1);
    // The slowly sent page is read whole and judged like any other, giving the current-version
    // box.
    EXPECT_EQ(dialogs->shown[0].text,
              QStringLiteral("You are using the current version. No update is available."));
    EXPECT_EQ(desktop->beeps, 0);
}

// The real prompt, on the smallest screen the program is made for: texts of
// any length leave the prompt and its buttons on the screen.
TEST_F(UpdateCheckTest, LongFeedTextsKeepThePromptAndItsButtonsOnTheScreen) {
    // About 10000 characters of words and spaces, so the description can wrap.
    QString words;
    while (words.size() < 10000)
        words += QStringLiteral("faster reading, ");
    const struct {
        const char* what;
        QString version;
        QString description;
    } cases[] = {
        {"a long version", QStringLiteral("9.") + QString(10000, u'9'), QStringLiteral("More.")},
        {"a long description", QStringLiteral("9.0"), words.left(10000)},
        {"a description without spaces", QStringLiteral("9.0"), QString(10000, u'x')},
        {"both", QStringLiteral("9.0.") + words.left(10000), QString(10000, u'x')},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Limits the test to screens no taller than 1200 pixels, the small screens the prompt must
    // fit.
    ASSERT_LE(screen.height(), 1200);
    // Real message boxes replace the scripted dialogs so their geometry can be measured; the
    // scripted ones return after the loop.
    surroundings->system.dialogs = std::make_shared<platform::WidgetDialogs>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showVersionWindow();
        server.serve(200, feed(c.version, c.description, QStringLiteral("Yes")));
        QString title;
        // The box may run a modal loop of its own, so a 20 ms timer finds it from inside whatever
        // loop is running, measures it and answers.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Keeps polling until a visible message box is the active modal widget.
            if (!box || !box->isVisible()) return;
            answer.stop();
            title = box->windowTitle();
            // frameGeometry includes the window frame, so the whole box, not only its contents,
            // must fit on the screen.
            EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().height();
            for (QAbstractButton* b : box->buttons())
                EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    << b->text().toStdString();
            // Cancel ends the check and closes the update window, letting waitUntil return.
            box->button(QMessageBox::Cancel)->click();
        });
        answer.start(20);
        child<QPushButton>(VersionWindow::instance(), "PushButton1")->click();
        EXPECT_TRUE(waitUntil([&] { return !UpdateWindow::instance(); }));
        // An empty title means the box never came up.
        EXPECT_EQ(title, QStringLiteral("New version available!"));
    }
    surroundings->system.dialogs = dialogs;
}

TEST_F(UpdateCheckTest, CancelWhileWaitingClosesTheWindowAndNothingArrivesLater) {
    enum class Way { Button, Escape, CloseBox };
    // Three ways to cancel: the window's button, Escape, and closing the window.
    for (Way way : {Way::Button, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        server.requestLines.clear();
        // Held, the answer stays pending until after the window has been closed.
        server.holdAnswers();
        server.serve(200,
                     feed(QStringLiteral("9.0.0"), QStringLiteral("d"), QStringLiteral("Yes")));
        child<QPushButton>(VersionWindow::instance(), "PushButton1")->click();
        QPointer<UpdateWindow> u = UpdateWindow::instance();
        ASSERT_TRUE(u);
        ASSERT_TRUE(waitUntil([&] { return !server.requestLines.isEmpty(); }));

        // The blocker swallows DeferredDelete, so the closed window survives and a late answer
        // would still reach it.
        updatetest::DeleteBlocker keepAlive;
        u->installEventFilter(&keepAlive);
        if (way == Way::Escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(u, &key);
        } else if (way == Way::Button) {
            child<QPushButton>(u, "PushButton1")->click();
        } else {
            u->close();
        }
        // The instance is cleared as soon as the window closes, before it is deleted.
        EXPECT_EQ(UpdateWindow::instance(), nullptr);
        // The answer comes while the closed window still awaits deletion.
        server.release();
        // 300 ms for the released answer to arrive; the closed window stays hidden and shows no
        // box.
        spin(300);
        ASSERT_TRUE(u);
        EXPECT_FALSE(u->isVisible());
        EXPECT_TRUE(dialogs->shown.isEmpty());
        // With the filter removed, a new deleteLater and one spin actually delete the window.
        u->removeEventFilter(&keepAlive);
        u->deleteLater();
        spin(0);
        EXPECT_FALSE(u);
        EXPECT_EQ(desktop->beeps, 0);
        // Cancelling the update window leaves the version window open.
        EXPECT_NE(VersionWindow::instance(), nullptr);
    }
}

} // namespace
