// Start-up and closing of the main window as the user meets them: what the
// closing stores is what the next start shows.
#include "app/module1.h"
#include "main_window/window1.h"
#include "prefs/pref_module.h"
#include "shelf/my_bookshelf.h"
#include "shelf_helpers.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <gmock/gmock.h>

using namespace testsupport;
using namespace shelftest;
using ::testing::ElementsAre;

class SessionTest : public ShelfTest {
protected:
    // Closes the window as the program does, then starts the program afresh
    // on the same HOME.
    void restart() {
        delete w;
        w = nullptr;
        resetModule1();
        resetPrefModule();
        openWindow();
        w->show();
    }
    QList<QWidget*> readingControls() const {
        return {w->MySpeak,       w->PageGroupBox,   w->PlaceGroupBox,
                w->BookMarkPlace, w->SearchGroupBox, w->Define};
    }
};

TEST_F(SessionTest, AnEditedBookIsStoredOnCloseAndReopensAtItsPlace) {
    writeFile(shelfPath("Emma.txt"), shortLines(300));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t0\n"));
    writePrefs(QStringLiteral("Other.txt"));
    openWindow();
    w->show();
    ASSERT_TRUE(w->windowTitle().isEmpty()); // Other.txt is not on the shelf
    w->SelectBook_Action();
    MyBookshelf* shelfWindow = MyBookshelf::current();
    ASSERT_TRUE(shelfWindow);
    shelfWindow->MyBookNames->item(0)->setSelected(true);
    shelfWindow->MyBookNames_DoubleClick();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Emma"));

    w->BookField->setSelection(0);
    w->BookField->insertPlainText(QStringLiteral("EDITED "));
    w->BookField->setSelection(1234 + 7); // on line 40
    ASSERT_TRUE(w->Event_Close());
    EXPECT_TRUE(readFile(shelfPath("Emma.txt")).startsWith(QStringLiteral("EDITED Line")));
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("42\t1241\n"));
    EXPECT_EQ(readFile(home->preferences()),
              QStringLiteral(
                  "#Window1Position 50,10,670,550\n#TextFontSize 18\n#CurrentBook Emma.txt\n"));

    restart();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_TRUE(w->BookField->text().startsWith(QStringLiteral("EDITED Line")));
    EXPECT_EQ(w->BookField->selStart(), 1241);
    // The caret's line 40, a quarter page below the top line; paging goes on
    // from that view.
    EXPECT_EQ(w->BookField->scrollPosition(), 40 - Module1.ScrollDelta / 4);
    EXPECT_EQ(Module1.CurPos, 1241);
    EXPECT_EQ(Module1.LastCurPos, 1241);
    EXPECT_EQ(Module1.LastBookSPos, w->BookField->scrollPosition());
    EXPECT_EQ(Module1.BookSPos, w->BookField->scrollPosition());
    EXPECT_EQ(w->BookMarkPlace->textColor(), QColor(Qt::black));
    for (QWidget* c : readingControls())
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w->MakeBook->isEnabled());
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(SessionTest, ClosingAtTheVeryStartWritesLineTwoAndOffsetZero) {
    writeFile(shelfPath("Emma.txt"), shortLines(50));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    w->BookField->setSelection(0);
    ASSERT_TRUE(w->Event_Close());
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("2\t0\n"));
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), shortLines(50));
}

TEST_F(SessionTest, ClosingWithoutABookStoresNoBookAndKeepsTheCurrentBook) {
    writePrefs(QStringLiteral("Other.txt"));
    openWindow();
    w->BookField->setText(QStringLiteral("pasted text without a title"));
    ASSERT_TRUE(w->Event_Close());
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
    EXPECT_TRUE(readFile(home->preferences()).endsWith(QStringLiteral("#CurrentBook Other.txt\n")));
}

TEST_F(SessionTest, ACurrentBookMissingFromTheShelfRestoresNothingSilently) {
    writeFile(home->documents() + QStringLiteral("/Secret.txt"),
              QStringLiteral("outside the shelf"));
    QDir(home->bookshelf()).mkpath(QStringLiteral("Folder.txt"));
    for (const QString& current : {QStringLiteral("Emma.txt"), QStringLiteral("../Secret.txt"),
                                   QStringLiteral("Folder.txt")}) {
        SCOPED_TRACE(current.toStdString());
        writePrefs(current);
        restart();
        EXPECT_TRUE(w->BookField->text().isEmpty());
        EXPECT_TRUE(w->windowTitle().isEmpty());
        EXPECT_EQ(Module1.CurPos, 0);
        EXPECT_EQ(Module1.BookSPos, 1);
        for (QWidget* c : readingControls())
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(w->MakeBook->isEnabled());
        EXPECT_TRUE(dialogs->shown.isEmpty());
        EXPECT_EQ(prefModule.CurrentBook, current);
    }
}

TEST_F(SessionTest, BookWithoutPointerFileOpensAtThePositionItCarries) {
    const QString text = QStringLiteral("12\t345\t") + shortLines(200);
    writeFile(shelfPath("Emma.txt"), text);
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    EXPECT_EQ(w->BookField->text(), text);
    EXPECT_EQ(w->BookField->selStart(), 345);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
}

TEST_F(SessionTest, APositionBeyondTheEndPutsTheCaretAtTheEnd) {
    writeFile(shelfPath("Emma.txt"), QStringLiteral("Short now."));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("900\t99999\n"));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    EXPECT_EQ(w->BookField->selStart(), 10);
    EXPECT_EQ(Module1.CurPos, 10);
    EXPECT_EQ(Module1.LastCurPos, 10);
}

TEST_F(SessionTest, ABookNotInUtf8SurvivesARoundTrip) {
    writeBytes(shelfPath("Angler.txt"), QByteArray("The Compleat Angler \xb7 caf\xe9"));
    writePrefs(QStringLiteral("Angler.txt"));
    openWindow();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Angler"));
    EXPECT_EQ(w->BookField->text(), QStringLiteral("The Compleat Angler · café"));
    ASSERT_TRUE(w->Event_Close());
    // Unchanged, the book is not written again: its bytes stay as they were
    // and read back as the same text.
    EXPECT_EQ(readBytes(shelfPath("Angler.txt")), QByteArray("The Compleat Angler \xb7 caf\xe9"));
    restart();
    EXPECT_EQ(w->BookField->text(), QStringLiteral("The Compleat Angler · café"));
    // Once edited, it is stored in UTF-8.
    w->BookField->setSelection(w->BookField->textLength());
    w->BookField->insertPlainText(QStringLiteral("!"));
    ASSERT_TRUE(w->Event_Close());
    EXPECT_EQ(readBytes(shelfPath("Angler.txt")),
              QStringLiteral("The Compleat Angler · café!").toUtf8());
}

TEST_F(SessionTest, AFailedSaveOnCloseLetsTheUserStayOrQuitAnyway) {
    writeFile(shelfPath("Emma.txt"), shortLines(50));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    const QString prefsBefore = readFile(home->preferences());
    QDir(home->bookshelf()).removeRecursively();
    writeFile(home->bookshelf(), QStringLiteral("not a folder"));

    EXPECT_FALSE(w->Event_Close()); // default answer: stay
    ASSERT_EQ(dialogs->shown.size(), 1);
    const platform::MessageRequest& box = dialogs->shown[0];
    EXPECT_EQ(
        box.text,
        QStringLiteral("The book \"Emma\" could not be saved: the folder \"%1\" cannot be made")
            .arg(home->bookshelf()));
    EXPECT_EQ(box.secondaryText,
              QStringLiteral("Stay to keep the text on screen, or quit and lose the changes."));
    EXPECT_THAT(box.buttons, ElementsAre(platform::Button::Alternate, platform::Button::Cancel));
    EXPECT_EQ(box.alternateCaption, QStringLiteral("Quit Anyway"));
    EXPECT_EQ(box.defaultButton, platform::Button::Cancel);
    EXPECT_EQ(readFile(home->preferences()), prefsBefore);
    EXPECT_EQ(w->BookField->text(), shortLines(50));

    dialogs->answers = {platform::Button::Alternate};
    EXPECT_TRUE(w->Event_Close());
    EXPECT_EQ(dialogs->shown.size(), 2);
}

TEST_F(SessionTest, ClosingTheWindowStaysOpenWhenTheUserChoosesToStay) {
    writeFile(shelfPath("Emma.txt"), shortLines(50));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    w->show();
    QDir(home->bookshelf()).removeRecursively();
    writeFile(home->bookshelf(), QStringLiteral("not a folder"));
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
}
