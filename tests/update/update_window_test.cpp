#include "feed_server.h"

#include "app/version.h"
#include "main_window/window1.h"
#include "support/test_support.h"
#include "update/addresses.h"
#include "update/feed.h"
#include "update/self_test.h"
#include "update/update_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using platform::Button;
using updatetest::FeedServer;
using updatetest::spin;
using updatetest::waitUntil;

namespace {

const QString kCommunicationError =
    QStringLiteral("There was a communication error with the website. Please try again later. (Code: %1)");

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
        openWindow()->show();
        update::setFeedBase(server.base());
        // The check always starts from the version window, as in the program.
        selfTest::showWindow();
    }
    void TearDown() override {
        delete updateWindow::instance();
        delete selfTest::instance();
        spin(0);
        update::setFeedBase({});
        MainWindowTest::TearDown();
    }

    // Presses "Check for Updates" and runs until the check has settled: the
    // update window gone or a box shown.
    QPointer<updateWindow> check(bool automatic = false) {
        selfTest::instance()->PushButton1_Action();
        QPointer<updateWindow> u = updateWindow::instance();
        EXPECT_TRUE(u);
        if (u) u->automaticCheck = automatic;
        EXPECT_TRUE(waitUntil([&] { return !u || !dialogs->shown.isEmpty(); }));
        return u;
    }

    FeedServer server;
};

TEST_F(UpdateCheckTest, OpeningStartsTheRequestWithAnIndeterminateBarAndFocusesTheMainWindow) {
    server.holdAnswers();
    w->BookField->setFocus();
    selfTest::instance()->PushButton1_Action();
    updateWindow* u = updateWindow::instance();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->windowTitle(), QStringLiteral("Update"));
    EXPECT_TRUE(u->isModal());
    EXPECT_EQ(u->StaticText1->text(), QStringLiteral("Checking for update..."));
    EXPECT_EQ(u->ProgressBar1->maximum(), 0);
    EXPECT_TRUE(u->PushButton1->isDefault());
    EXPECT_EQ(w->focusWidget(), w);
    ASSERT_TRUE(waitUntil([&] { return !server.requestLines.isEmpty(); }));
    EXPECT_EQ(server.requestLines.first(), QByteArray("GET /Updates/parlavox.xml HTTP/1.1"));
    // Asking again brings the same window forward and sends nothing more.
    EXPECT_EQ(updateWindow::showWindow(), u);
    spin(100);
    EXPECT_EQ(server.requestLines.size(), 1);
}

TEST_F(UpdateCheckTest, CurrentVersionSaysSoThenClosesBothWindows) {
    struct Case {
        QByteArray page;
        bool automatic;
    } cases[] = {
        {feed(QString::fromLatin1(version::Short), QStringLiteral("Same"), QStringLiteral("Yes")), false},
        // Extra fields are ignored; lower-case tags are found.
        {QStringLiteral("<currentversion>%1.9</currentversion>").arg(version::Short).toUtf8(), false},
        {feed(QString::fromLatin1(version::Short), {}, {}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        dialogs->shown.clear();
        selfTest::showWindow();
        server.serve(200, c.page);
        // The label must read the result by the time the box is up.
        QString labelAtMessage;
        struct Spy : platform::Dialogs {
            std::shared_ptr<platform::ScriptedDialogs> inner;
            QString* label;
            Button ask(const platform::MessageRequest& r) override {
                if (updateWindow* u = updateWindow::instance()) *label = u->StaticText1->text();
                return inner->ask(r);
            }
        };
        auto spy = std::make_shared<Spy>();
        spy->inner = dialogs;
        spy->label = &labelAtMessage;
        platform::setDialogs(spy);

        selfTest::instance()->PushButton1_Action();
        QPointer<updateWindow> u = updateWindow::instance();
        ASSERT_TRUE(u);
        u->automaticCheck = c.automatic;
        ASSERT_TRUE(waitUntil([&] { return !u; }));
        EXPECT_EQ(selfTest::instance(), nullptr);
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
        platform::setDialogs(dialogs);
    }
}

TEST_F(UpdateCheckTest, OtherVersionIsOfferedAndTheAnswerIsCarriedOut) {
    const QString running = QString::fromLatin1(version::Short);
    struct Case {
        QByteArray page;
        Button answer;
        QString text;
        QString description;
        QList<QUrl> opened;
        bool updateWindowStays;
    } cases[] = {
        {feed(QStringLiteral("9.0.0"), QStringLiteral("Faster reading."), QStringLiteral("Yes")), Button::OK,
         update::upgradeQuestion(QStringLiteral("9.0.0"), running, true), QStringLiteral("Faster reading."),
         {update::downloadPage()}, false},
        {feed(QStringLiteral("9.0"), QStringLiteral("d"), QStringLiteral("yes")), Button::Cancel,
         update::upgradeQuestion(QStringLiteral("9.0"), running, true), QStringLiteral("d"), {}, false},
        {feed(QStringLiteral("9"), QStringLiteral("d"), QStringLiteral("YES")), Button::Alternate,
         update::upgradeQuestion(QStringLiteral("9"), running, true), QStringLiteral("d"),
         {update::webSite()}, true},
        {feed(QStringLiteral("10.1.0"), QStringLiteral("Paid"), QStringLiteral("No")), Button::OK,
         update::upgradeQuestion(QStringLiteral("10.1.0"), running, false), QStringLiteral("Paid"),
         {update::downloadPage()}, false},
        {feed(QStringLiteral("10.1.0"), {}, {}), Button::Cancel,
         update::upgradeQuestion(QStringLiteral("10.1.0"), running, false), {}, {}, false},
        // An older version is offered too: the test is equality.
        {feed(QStringLiteral("1.0.0"), QStringLiteral("Old"), QStringLiteral("Yes")), Button::Cancel,
         update::upgradeQuestion(QStringLiteral("1.0.0"), running, true), QStringLiteral("Old"), {}, false},
        {QByteArray("<currentversion>9.1</currentversion><description>lc</description><free>yes</free>"),
         Button::Cancel, update::upgradeQuestion(QStringLiteral("9.1"), running, true), QStringLiteral("lc"),
         {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        dialogs->shown.clear();
        dialogs->answers = {c.answer};
        desktop->opened.clear();
        selfTest::showWindow();
        server.serve(200, c.page);

        QPointer<updateWindow> u = check();
        ASSERT_EQ(dialogs->shown.size(), 1);
        const platform::MessageRequest& r = dialogs->shown[0];
        EXPECT_EQ(r.title, QStringLiteral("New version available!"));
        EXPECT_EQ(r.icon, platform::Icon::Question);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.secondaryText, c.description);
        EXPECT_EQ(r.buttons, (QList<Button>{Button::OK, Button::Cancel, Button::Alternate}));
        EXPECT_EQ(r.defaultButton, Button::OK);
        EXPECT_EQ(r.alternateCaption, QStringLiteral("Go to Website"));
        EXPECT_EQ(desktop->opened, c.opened);
        spin(0);
        EXPECT_EQ(static_cast<bool>(u), c.updateWindowStays);
        EXPECT_EQ(updateWindow::instance() != nullptr, c.updateWindowStays);
        if (u) {
            EXPECT_TRUE(u->ProgressBar1->isHidden());
            EXPECT_EQ(u->StaticText1->text(), QStringLiteral("Checking for update..."));
            u->PushButton1_Action();
        }
        EXPECT_NE(selfTest::instance(), nullptr) << "the version window stays open";
    }
}

TEST_F(UpdateCheckTest, EmptyPageClosesTheUpdateWindowSilently) {
    server.serve(200, QByteArray());
    QPointer<updateWindow> u = check();
    EXPECT_FALSE(u);
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_EQ(desktop->beeps, 0);
    EXPECT_NE(selfTest::instance(), nullptr);
}

TEST_F(UpdateCheckTest, FailuresBeepShowTheCodeAndCloseBothWindows) {
    struct Case {
        const char* what;
        int status; // 0: nothing listens
        QByteArray page;
        int code;
    } cases[] = {
        // An error page is not read as a feed, even one that names a version.
        {"not found", 404, feed(QStringLiteral("9.9.9"), {}, QStringLiteral("Yes")), 404},
        {"server error", 500, QByteArray("oops"), 500},
        {"page without the tags", 200, QByteArray("<html><body>Welcome</body></html>"), 200},
        {"empty version", 200, feed({}, QStringLiteral("d"), QStringLiteral("Yes")), 200},
        {"refused", 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->shown.clear();
        desktop->beeps = 0;
        selfTest::showWindow();
        w->BookField->setFocus();
        if (c.status == 0)
            update::setFeedBase(updatetest::refusingBase());
        else
            server.serve(c.status, c.page);

        QPointer<updateWindow> u = check();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].text, kCommunicationError.arg(c.code));
        EXPECT_EQ(desktop->beeps, 1);
        EXPECT_TRUE(desktop->opened.isEmpty());
        spin(0);
        EXPECT_FALSE(u);
        EXPECT_EQ(selfTest::instance(), nullptr);
        EXPECT_EQ(w->focusWidget(), w);
        update::setFeedBase(server.base());
    }
}

TEST_F(UpdateCheckTest, CancelWhileWaitingClosesTheWindowAndNothingArrivesLater) {
    enum class Way { Button, Escape, CloseBox };
    for (Way way : {Way::Button, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        server.requestLines.clear();
        server.holdAnswers();
        server.serve(200, feed(QStringLiteral("9.0.0"), QStringLiteral("d"), QStringLiteral("Yes")));
        selfTest::instance()->PushButton1_Action();
        QPointer<updateWindow> u = updateWindow::instance();
        ASSERT_TRUE(u);
        ASSERT_TRUE(waitUntil([&] { return !server.requestLines.isEmpty(); }));

        updatetest::DeleteBlocker keepAlive;
        u->installEventFilter(&keepAlive);
        if (way == Way::Escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(u, &key);
        } else if (way == Way::Button) {
            u->PushButton1->click();
        } else {
            u->close();
        }
        EXPECT_EQ(updateWindow::instance(), nullptr);
        // The answer comes while the closed window still awaits deletion.
        server.release();
        spin(300);
        ASSERT_TRUE(u);
        EXPECT_FALSE(u->isVisible());
        EXPECT_TRUE(dialogs->shown.isEmpty());
        u->removeEventFilter(&keepAlive);
        u->deleteLater();
        spin(0);
        EXPECT_FALSE(u);
        EXPECT_EQ(desktop->beeps, 0);
        EXPECT_NE(selfTest::instance(), nullptr);
    }
}

} // namespace
