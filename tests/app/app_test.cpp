#include "app/app.h"
#include "base/module1.h"
#include "main_window/window1.h"
#include "prefs/pref_module.h"
#include "support/test_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

class AppTest : public testsupport::ParlavoxTest {};

TEST_F(AppTest, FirstStartMakesTheBookshelfAndShowsTheMainWindow) {
    ASSERT_FALSE(QDir(home->bookshelf()).exists());
    App app;
    app.Event_Open();
    EXPECT_TRUE(QDir(home->bookshelf()).exists());
    EXPECT_EQ(prefModule.TextFontSize, 18);
    EXPECT_TRUE(Module1.Z != nullptr);
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_EQ(app.mainWindow(), Window1::instance());
    EXPECT_TRUE(app.mainWindow()->isVisible());
}

TEST_F(AppTest, LeavesAnExistingBookshelfAlone) {
    testsupport::writeFile(home->bookshelf() + "/Emma.txt", "Emma");
    App app;
    app.Event_Open();
    EXPECT_EQ(testsupport::readFile(home->bookshelf() + "/Emma.txt"), "Emma");
}

TEST_F(AppTest, HelpItemsAreEnabledWhenTheMenusShow) {
    App app;
    app.Event_Open();
    QMenu* help = app.mainWindow()->HelpMenu;
    for (QAction* a : help->actions())
        a->setEnabled(false);
    emit help->aboutToShow();
    for (const char* name : {"HelpShowHelp", "HelpAboutBox"})
        EXPECT_TRUE(help->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(AppTest, ClosingTheMainWindowWritesThePreferences) {
    App app;
    app.Event_Open();
    ASSERT_FALSE(QFile::exists(home->preferences()));
    app.mainWindow()->close();
    EXPECT_TRUE(testsupport::readFile(home->preferences()).startsWith("#Window1Position 50,10,"));
}

} // namespace
