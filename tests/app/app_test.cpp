/*
 * Tests App's start-up against the fixture's home folders: a first start creates the bookshelf
 * folder, makes one synthesizer and shows one MainWindow with a text font size of 18; a file
 * already on the shelf is left untouched; the Help menu re-enables its items when it is about to
 * show; closing the main window writes the preferences. Each test copies the fixture's
 * surroundings into the App before calling start().
 */
#include "app/app.h"
#include "main_window/main_window.h"
#include "prefs/preferences.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

class AppTest : public testsupport::ParlavoxTest {};

TEST_F(AppTest, FirstStartMakesTheBookshelfAndShowsTheMainWindow) {
    ASSERT_FALSE(QDir(home->bookshelf()).exists());
    App app;
    app.surroundings() = *surroundings;
    app.start();
    EXPECT_TRUE(QDir(home->bookshelf()).exists());
    EXPECT_EQ(speech->created, 1) << "the start-up makes the one synthesizer every reading uses";
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_EQ(app.mainWindow()->preferences().textFontSize, 18);
    // The application's window is the program's one main window.
    QList<MainWindow*> mainWindows;
    // Every visible or hidden top-level widget is checked, so a second MainWindow made anywhere
    // would fail the comparison below.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainWindow*>(window)) mainWindows.append(main);
    EXPECT_EQ(mainWindows, QList<MainWindow*>{app.mainWindow()});
    EXPECT_TRUE(app.mainWindow()->isVisible());
}

TEST_F(AppTest, LeavesAnExistingBookshelfAlone) {
    testsupport::writeFile(home->bookshelf() + "/Emma.txt", "Emma");
    App app;
    app.surroundings() = *surroundings;
    app.start();
    EXPECT_EQ(testsupport::readFile(home->bookshelf() + "/Emma.txt"), "Emma");
}

TEST_F(AppTest, HelpItemsAreEnabledWhenTheMenusShow) {
    App app;
    app.surroundings() = *surroundings;
    app.start();
    QMenu* help = child<QMenu>(app.mainWindow(), "HelpMenu");
    // All actions are disabled first, so only the aboutToShow handler can have turned the two Help
    // items back on.
    for (QAction* a : help->actions())
        a->setEnabled(false);
    emit help->aboutToShow();
    for (const char* name : {"HelpShowHelp", "HelpAboutBox"})
        EXPECT_TRUE(help->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(AppTest, ClosingTheMainWindowWritesThePreferences) {
    App app;
    app.surroundings() = *surroundings;
    app.start();
    // The file must not exist before the close, so its presence afterwards shows that the close
    // wrote it.
    ASSERT_FALSE(QFile::exists(home->preferences()));
    app.mainWindow()->close();
    EXPECT_TRUE(testsupport::readFile(home->preferences()).startsWith("#Window1Position 50,10,"));
}

} // namespace
