/*
 * Tests that App opens at most one about box and one version window, shows the running version in
 * full beside its caption, and reaches the desktop through the scripted surroundings. The fixture
 * gives its App the base fixture's surroundings, so the scripted desktop and dialogs record what
 * the windows do. TearDown deletes any singleton window still alive and spins once, so its
 * deferred delete runs before the base teardown.
 */
#include "app/app.h"
#include "base/version.h"
#include "feed_server.h"
#include "support/test_support.h"
#include "update/about_box.h"
#include "update/addresses.h"
#include "update/update_window.h"
#include "update/version_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using updatetest::spin;

namespace {

// Counts visible top-level widgets of type W, so a second window of the same kind is noticed even
// if it is not the registered instance.
template <class W> int openWindows() {
    int n = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<W*>(t) && t->isVisible()) ++n;
    return n;
}

class AboutWindowsTest : public testsupport::ParlavoxTest {
protected:
    void SetUp() override {
        ParlavoxTest::SetUp();
        // Assigned before any window opens, so the windows App creates use the scripted dialogs
        // and desktop.
        app.surroundings() = *surroundings;
    }
    void TearDown() override {
        delete UpdateWindow::instance();
        delete VersionWindow::instance();
        delete AboutBox::instance();
        // spin loops at least once, so spin(0) still runs one pass of events and deferred deletes.
        spin(0);
        ParlavoxTest::TearDown();
    }
    App app;
};

TEST_F(AboutWindowsTest, AboutOpensOnceShowsTheVersionAndReachesTheMaker) {
    EXPECT_TRUE(app.showAboutBox());
    AboutBox* about = AboutBox::instance();
    ASSERT_TRUE(about);
    EXPECT_TRUE(app.showAboutBox());
    EXPECT_EQ(AboutBox::instance(), about);
    EXPECT_EQ(openWindows<AboutBox>(), 1);

    EXPECT_EQ(about->windowTitle(), QStringLiteral("About..."));
    QLabel* caption = child<QLabel>(about, "StaticText3");
    QLabel* running = child<QLabel>(about, "StaticText4");
    EXPECT_EQ(caption->text(), QStringLiteral("Version:"));
    EXPECT_EQ(running->text(), QString::fromLatin1(version::Long));
    // The whole text shows, beside its caption, whatever fonts this system has.
    for (QLabel* l : {caption, running})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
            << l->text().toStdString();
    // The caption's right edge lies at or left of the version label's left edge, so the two texts
    // do not overlap.
    EXPECT_LE(caption->geometry().right(), running->x());

    QPushButton* emailAuthor = child<QPushButton>(about, "PushButton1");
    QPushButton* visitWebSite = child<QPushButton>(about, "PushButton2");
    emailAuthor->click();
    visitWebSite->click();
    // Both clicks reached the scripted desktop, which opened each address, so no box was needed.
    ASSERT_EQ(desktop->opened.size(), 2);
    EXPECT_EQ(desktop->opened[0], update::authorMail());
    EXPECT_TRUE(desktop->opened[0].toString().startsWith(QStringLiteral("mailto:")));
    EXPECT_EQ(desktop->opened[1], update::webSite());
    EXPECT_TRUE(dialogs->shown.isEmpty());

    // Without a mail program or a browser the address is shown instead.
    desktop->opens = false;
    // With opens false the desktop refuses, and each click falls back to a box ending with the
    // address after a blank line: for mail the path of the mailto address, for the web the whole
    // address.
    emailAuthor->click();
    visitWebSite->click();
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(
        QStringLiteral("Your mail program could not be opened.")));
    EXPECT_TRUE(
        dialogs->shown[0].text.endsWith(QStringLiteral("\n\n") + update::authorMail().path()));
    EXPECT_TRUE(
        dialogs->shown[1].text.startsWith(QStringLiteral("Your web browser could not be opened.")));
    EXPECT_TRUE(
        dialogs->shown[1].text.endsWith(QStringLiteral("\n\n") + update::webSite().toString()));
    desktop->opens = true;

    // Closed, it is made anew on the next request.
    about->close();
    // The closed box is deleted on this pass, after which the instance reads null and the next
    // request builds a new one.
    spin(0);
    EXPECT_EQ(AboutBox::instance(), nullptr);
    app.showAboutBox();
    EXPECT_EQ(openWindows<AboutBox>(), 1);
}

TEST_F(AboutWindowsTest, VersionWindowOpensOnceAndReturnStartsTheCheck) {
    updatetest::FeedServer server;
    // With answers held the check cannot finish, so the update window started by Return stays open
    // for the checks below.
    server.holdAnswers();
    app.surroundings().updateServer.feedBase = server.base();

    EXPECT_TRUE(app.checkForUpdateNow());
    VersionWindow* window = VersionWindow::instance();
    ASSERT_TRUE(window);
    app.checkForUpdateNow();
    EXPECT_EQ(VersionWindow::instance(), window);
    EXPECT_EQ(openWindows<VersionWindow>(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Self Test"));
    QLabel* caption = child<QLabel>(window, "StaticText1");
    QLabel* running = child<QLabel>(window, "StaticText2");
    EXPECT_EQ(caption->text(), QStringLiteral("Version:"));
    EXPECT_EQ(running->text(), QString::fromLatin1(version::Long));
    for (QLabel* l : {caption, running})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
            << l->text().toStdString();
    // Opening the version window starts nothing by itself.
    EXPECT_EQ(UpdateWindow::instance(), nullptr);

    // Return sent to the version window starts the check, which opens the update window at once.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &key);
    ASSERT_TRUE(UpdateWindow::instance());
    // The request reaching the held server shows that the check actually went out.
    EXPECT_TRUE(updatetest::waitUntil([&] { return !server.requestLines.isEmpty(); }));
    EXPECT_NE(VersionWindow::instance(), nullptr);
}

} // namespace
