/*
 * Drives the save window and the bookshelf window through the main window's Save Book and Select
 * Book buttons, as a user would. Questions go through the dialogs object: each request is recorded
 * in shown and answered from the queued answers, so a test can check exact wording, buttons and
 * defaults. SaveBookWindow::current and BookshelfWindow::current give the open window of each
 * kind; after a window closes, the tests call flushDeletes before expecting current() to be null.
 * Checks look at the shelf files, preferences.currentBook and which main-window controls are
 * enabled, and the last test reads the pixels of a drawn selection.
 */
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "prefs/preferences.h"
#include "shelf/bookshelf_store.h"
#include "shelf/bookshelf_window.h"
#include "shelf/loaded_book.h"
#include "shelf/save_book_window.h"
#include "shelf_helpers.h"
#include "support/hostile_files.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <gmock/gmock.h>

using namespace testsupport;
using namespace shelftest;
using ::testing::ElementsAre;

namespace {

// Texts of all rows, top to bottom, ready for ElementsAre.
QStringList rows(const QListWidget* list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i)
        r.append(list->item(i)->text());
    return r;
}

// The selected row of the bookshelf window's list, or -1 when none is.
int selectedRow(const BookshelfWindow* shelf) {
    const QListWidget* list = child<QListWidget>(shelf, "MyBookNames");
    const QList<QListWidgetItem*> items = list->selectedItems();
    // Two selected rows would fail the test here, though the first one is still returned.
    EXPECT_LE(items.size(), 1) << "one title at most is selected";
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace

// Adds two shortcuts on top of the main-window fixture: putting a book straight into the shelf
// folder, and opening the shelf through Select Book.
class ShelfWindowsTest : public ShelfTest {
protected:
    void putBook(const QString& title, const QString& text, const QString& pointer = {}) {
        // The pointer file is written only for a non-empty pointer text, so putBook(title, text)
        // makes a book that takes its position from its own text.
        writeFile(shelfPath(title + ".txt"), text);
        if (!pointer.isEmpty()) writeFile(shelfPath(title + "-Pointers.txt"), pointer);
    }
    BookshelfWindow* openShelfAndSelect(const QString& title) {
        // The click can end in a question instead of a shelf window, and then nullptr comes back.
        child<QPushButton>(w, "SelectBook")->click();
        BookshelfWindow* s = BookshelfWindow::current();
        if (!s) return nullptr;
        // An exact match, so Emma does not pick a longer title. Selecting the item directly opens
        // nothing; the test decides what to push next.
        const auto found = child<QListWidget>(s, "MyBookNames")->findItems(title, Qt::MatchExactly);
        if (!found.isEmpty()) found.first()->setSelected(true);
        return s;
    }
};

// --- The save window ---

TEST_F(ShelfWindowsTest, SaveWindowOpensWithTheNamesOnTheShelfAndTheFocusInTheTitle) {
    putBook("Emma", "Emma's text", "2\t0\n");
    openWindow();
    child<QPushButton>(w, "SaveBook")->click();
    SaveBookWindow* s = SaveBookWindow::current();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    // The save window is not modal, so the main window stays usable behind it.
    EXPECT_FALSE(s->isModal());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Save Book File"));
    EXPECT_EQ(s->focusWidget(), child<QLineEdit>(s, "MyBookTitle"));
    // The list shows every name on the shelf, the pointer file included, not only titles.
    EXPECT_THAT(rows(child<QListWidget>(s, "MyBookNames")), ElementsAre("Emma", "Emma-Pointers"));
    EXPECT_FALSE(child<QPushButton>(s, "SaveBook")->isDefault());
    child<QLineEdit>(s, "MyBookTitle")->setText(QStringLiteral("P"));
    EXPECT_TRUE(child<QPushButton>(s, "SaveBook")->isEnabled());
    // Save becomes enabled and the default button only once the title field holds text.
    EXPECT_TRUE(child<QPushButton>(s, "SaveBook")->isDefault());

    // A second push must not make another save window.
    child<QPushButton>(w, "SaveBook")->click(); // pushed again: the same window
    EXPECT_EQ(SaveBookWindow::current(), s);
}

TEST_F(ShelfWindowsTest, SaveWindowRefusesTitlesAndKeepsTheBookUnstored) {
    putBook("Emma", "Emma's text", "2\t0\n");
    openWindow();
    // Text in the main window with no title yet; it is what the save window would store.
    w->bookField()->setText(QStringLiteral("A new book.\n\n"));
    child<QPushButton>(w, "SaveBook")->click();
    SaveBookWindow* s = SaveBookWindow::current();
    ASSERT_TRUE(s);
    const QString empty = QStringLiteral("You have not entered a title.  Try again!");
    const QString used =
        QStringLiteral("Sorry, that title has already been used!  Please select another!");
    const QString slash =
        QStringLiteral("A title cannot contain \"/\" or \"\\\".  Please select another!");
    // Each row gives the title typed, the single OK-only message it must bring, and what the title
    // field holds then. A clash empties the field, while an empty title or one with a slash, dots
    // or too many bytes is kept for the user to correct; 250 x would need a 263-byte pointer name.
    const struct {
        QString title;
        QString message;
        QString fieldAfter;
    } cases[] = {
        {QString(), empty, QString()},
        {QStringLiteral("   "), empty, QStringLiteral("   ")},
        {QStringLiteral("emma"), used, QString()},
        {QStringLiteral("Emma  "), used, QString()},
        {QStringLiteral("Diary-Pointers"),
         QStringLiteral("A title cannot end in \"-Pointers\".  Please select another!"), QString()},
        {QStringLiteral("EMMA"), used, QString()},
        {QStringLiteral("Emma-Pointers"), used, QString()},
        {QStringLiteral("../Emma"), slash, QStringLiteral("../Emma")},
        {QStringLiteral("Notes\\Emma"), slash, QStringLiteral("Notes\\Emma")},
        {QStringLiteral(".."),
         QStringLiteral("A title cannot be \".\" or \"..\".  Please select another!"),
         QStringLiteral("..")},
        {QString(250, u'x'),
         QStringLiteral("That title is too long for a file name.  Please select a shorter one!"),
         QString(250, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // shown is cleared for each row, so each row sees its own message only.
        dialogs->shown.clear();
        child<QLineEdit>(s, "MyBookTitle")->setText(c.title);
        child<QPushButton>(s, "SaveBook")->click();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].text, c.message);
        EXPECT_THAT(dialogs->shown[0].buttons, ElementsAre(platform::Button::OK));
        EXPECT_EQ(child<QLineEdit>(s, "MyBookTitle")->text(), c.fieldAfter);
        EXPECT_EQ(SaveBookWindow::current(), s);
        EXPECT_TRUE(s->isVisible());
    }
    // After all rows nothing was stored: the main window has no title, the shelf holds only Emma
    // and nothing new is in Documents.
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
    EXPECT_THAT(entries(home->documents()), ElementsAre("My Bookshelf"));
}

TEST_F(ShelfWindowsTest, SavingStoresTheBookAndShowsItFromTheStart) {
    openWindow();
    const QString text = shortLines(300);
    w->bookField()->setText(text);
    // Selection, scroll position, reading position, top line and search word are all moved away
    // from their start, so the checks below show that saving resets each of them.
    child<QPushButton>(w, "MakeBook")->setEnabled(true);
    w->bookField()->setSelection(lineStart(200));
    w->bookField()->setScrollPosition(190);
    w->readingView().setReadingPosition(77);
    w->readingView().setTopLine(190);
    child<QLineEdit>(w, "FindString")->setText(QStringLiteral("Natasha"));
    child<QPushButton>(w, "SaveBook")->click();
    SaveBookWindow* s = SaveBookWindow::current();
    ASSERT_TRUE(s);
    // The leading space is kept: the files become " War.txt" and " War-Pointers.txt".
    child<QLineEdit>(s, "MyBookTitle")->setText(QStringLiteral(" War"));
    child<QPushButton>(s, "SaveBook")->click();
    flushDeletes();

    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_FALSE(SaveBookWindow::current());
    EXPECT_EQ(readFile(shelfPath(" War.txt")), text);
    // A freshly saved book starts at position 0, written with 0 as both fields.
    EXPECT_EQ(readFile(shelfPath(" War-Pointers.txt")), QStringLiteral("0\t0\n"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" War"));
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Define")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(w, "SearchGroupBox")->isEnabled());
    // Once stored, the text is a book and MakeBook is off, while speaking, defining and searching
    // are on.
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
    EXPECT_EQ(w->bookField()->selStart(), 0);
    EXPECT_EQ(w->bookField()->scrollPosition(), 0);
    EXPECT_EQ(w->bookField()->textSize(), 18);
    EXPECT_EQ(w->readingView().readingPosition(), 0);
    EXPECT_EQ(w->readingView().lastReadingPosition(), 0);
    EXPECT_EQ(w->readingView().lastTopLine(), 0);
    // Closing pushed "Go to Page 1": paging starts from the first line, the
    // search is cleared.
    EXPECT_EQ(w->readingView().topLine(), 0);
    EXPECT_TRUE(child<QLineEdit>(w, "FindString")->text().isEmpty());
}

// Once the save window is gone the new book cannot be named any more: it is
// not given up, by the close box or by Escape, without a question.
TEST_F(ShelfWindowsTest, ClosingTheSaveWindowWithoutSavingAsksFirst) {
    // Cancel and Yes both keep the window open with its title; only No, shown as Discard, lets it
    // close.
    const struct {
        const char* how;
        platform::Button answer;
        bool closes;
    } cases[] = {
        {"close box", platform::Button::Cancel, false}, {"Escape", platform::Button::Cancel, false},
        {"close box", platform::Button::Yes, false},    {"Escape", platform::Button::Yes, false},
        {"close box", platform::Button::No, true},      {"Escape", platform::Button::No, true},
    };
    openWindow();
    w->show();
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << ", answer " << int(c.answer));
        // Each row's text begins with its own number, so a text left from an earlier row cannot
        // pass for this row's text.
        const QString text = shortLines(100, QStringLiteral("Book %1").arg(++made));
        w->bookField()->setText(text);
        child<QPushButton>(w, "MakeBook")->setEnabled(true);
        child<QPushButton>(w, "SaveBook")->click();
        SaveBookWindow* s = SaveBookWindow::current();
        ASSERT_TRUE(s);
        child<QLineEdit>(s, "MyBookTitle")->setText(QStringLiteral("Unsaved"));
        dialogs->shown.clear();
        // The single question of this row is answered with its button.
        dialogs->answers = {c.answer};
        if (QByteArray(c.how) == "Escape") {
            // Escape goes to the title field, where the user's key would land; the window must
            // react to it from there.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(child<QLineEdit>(s, "MyBookTitle"), &escape);
        } else
            s->close();
        // A closed window is deleted later; flushDeletes lets current() become null before it is
        // checked.
        flushDeletes();
        ASSERT_EQ(dialogs->shown.size(), 1);
        const platform::MessageRequest& box = dialogs->shown[0];
        EXPECT_EQ(box.text, QStringLiteral("The new book has no title yet and is not on the "
                                           "bookshelf.  Do you want to save it first?"));
        EXPECT_THAT(box.buttons, ElementsAre(platform::Button::Yes, platform::Button::No,
                                             platform::Button::Cancel));
        EXPECT_EQ(box.captions.value(platform::Button::Yes), QStringLiteral("Save"));
        EXPECT_EQ(box.captions.value(platform::Button::No), QStringLiteral("Discard"));
        EXPECT_EQ(box.defaultButton, platform::Button::Cancel);
        EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
        EXPECT_TRUE(w->windowTitle().isEmpty());
        if (c.closes) {
            EXPECT_FALSE(SaveBookWindow::current());
            // The text stays on screen, and is not asked about again.
            EXPECT_EQ(w->bookField()->text(), text);
            // After Discard the text no longer counts as an untitled book, so no later action asks
            // about it again.
            EXPECT_FALSE(shelf::hasUntitledText(w));
            EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
            EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
            EXPECT_EQ(w->bookField()->selStart(), 0);
        } else {
            EXPECT_EQ(SaveBookWindow::current(), s);
            EXPECT_EQ(child<QLineEdit>(s, "MyBookTitle")->text(), QStringLiteral("Unsaved"));
            EXPECT_EQ(w->bookField()->text(), text);
            // Named now, it is saved as usual.
            child<QPushButton>(s, "SaveBook")->click();
            flushDeletes();
            EXPECT_FALSE(SaveBookWindow::current());
            EXPECT_EQ(readFile(shelfPath("Unsaved.txt")), text);
            // Clearing the window title and deleting the stored book restore the empty title and
            // empty shelf the next row checks for.
            w->setWindowTitle(QString());
            shelf::deleteBook(QStringLiteral("Unsaved"));
        }
    }
}

TEST_F(ShelfWindowsTest, AFailedSaveIsReportedAndTheWindowStaysOpen) {
    openWindow();
    w->bookField()->setText(QStringLiteral("A new book."));
    child<QPushButton>(w, "SaveBook")->click();
    SaveBookWindow* s = SaveBookWindow::current();
    ASSERT_TRUE(s);
    // A file where the bookshelf folder should be: nothing can be stored.
    QDir(home->bookshelf()).removeRecursively();
    writeFile(home->bookshelf(), QStringLiteral("not a folder"));
    child<QLineEdit>(s, "MyBookTitle")->setText(QStringLiteral("Persuasion"));
    // The message names the folder that cannot be made; the window stays open with the title kept,
    // so the user can try again.
    child<QPushButton>(s, "SaveBook")->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text,
              QStringLiteral(
                  "The book \"Persuasion\" could not be saved: the folder \"%1\" cannot be made")
                  .arg(home->bookshelf()));
    EXPECT_EQ(SaveBookWindow::current(), s);
    EXPECT_EQ(child<QLineEdit>(s, "MyBookTitle")->text(), QStringLiteral("Persuasion"));
    EXPECT_TRUE(w->windowTitle().isEmpty());
}

// --- The bookshelf window ---

TEST_F(ShelfWindowsTest, SelectBookStoresTheLoadedBookAndListsTheShelf) {
    putBook("Emma", shortLines(100), "2\t0\n");
    for (const char* name : {"Persuasion.txt", "notes.rtf", ".DS_Store", "Persuasion-Pointers.txt"})
        writeFile(shelfPath(name), QStringLiteral("x"));
    // Persuasion is named current in the preferences, so the main window opens with Persuasion
    // first.
    writePrefs(QStringLiteral("Persuasion.txt"));
    openWindow();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Persuasion"));
    // Make Emma the loaded book by opening it, then edit it.
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Emma"));
    ASSERT_TRUE(s);
    // Opening Emma from the shelf makes it the loaded book without changing
    // preferences.currentBook.
    child<QPushButton>(s, "SelectBook")->click();
    flushDeletes();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    w->bookField()->setSelection(0);
    w->bookField()->insertPlainText(QStringLiteral("Chapter 1.\n"));
    const QString edited = w->bookField()->text();
    w->bookField()->setSelection(1234 + 11); // line 40 of the old text, now line 41
    // Putting the preference back to Persuasion shows that Select Book writes the loaded book's
    // file name there.
    preferences.currentBook = QStringLiteral("Persuasion.txt");

    // The click stores the edited Emma first: its text, a pointer file whose second field is the
    // selection offset 1245, and the reading position.
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), edited);
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("43\t1245\n"));
    EXPECT_EQ(preferences.currentBook, QStringLiteral("Emma.txt"));
    EXPECT_EQ(w->readingView().readingPosition(), 1245);
    s = BookshelfWindow::current();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("My Bookshelf"));
    EXPECT_THAT(rows(child<QListWidget>(s, "MyBookNames")),
                ElementsAre("Emma", "notes", "Persuasion"));
    // The shelf opens with no row selected, so both of its buttons are off.
    EXPECT_EQ(selectedRow(s), -1);
    EXPECT_FALSE(child<QPushButton>(s, "SelectBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s, "DeleteBook")->isEnabled());
    // While the shelf is open, the main window's place, bookmark, search and page controls are
    // off.
    for (QWidget* c : {static_cast<QWidget*>(child<QGroupBox>(w, "PlaceGroupBox")),
                       static_cast<QWidget*>(child<ColorLabel>(w, "BookMarkPlace")),
                       static_cast<QWidget*>(child<QGroupBox>(w, "SearchGroupBox")),
                       static_cast<QWidget*>(child<QGroupBox>(w, "PageGroupBox"))})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma")); // still loaded meanwhile
}

// Select Book writes the loaded book's file only when its text changed since
// it was read or last stored; the pointer file every time.
TEST_F(ShelfWindowsTest, SelectBookRewritesTheBookOnlyWhenItsTextChanged) {
    // A fixed UTC time long past; a file still carrying it after Select Book was not rewritten.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    const auto modified = [&](const char* name) {
        return QFileInfo(shelfPath(name)).lastModified().toUTC();
    };
    // Sets both Emma files to longAgo before each round; setFileTime needs the file open.
    const auto age = [&] {
        for (const char* name : {"Emma.txt", "Emma-Pointers.txt"}) {
            QFile f(shelfPath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    };
    // One round: close any shelf window, age both files, put the selection at an offset, push
    // Select Book, then check that the pointer file holds that offset and was written.
    const auto selectBook = [&](int at) {
        if (BookshelfWindow::current()) BookshelfWindow::current()->close();
        flushDeletes();
        age();
        w->bookField()->setSelection(at);
        child<QPushButton>(w, "SelectBook")->click();
        w->bookField()->answerWantedLineNumbers();
        ASSERT_TRUE(BookshelfWindow::current());
        // readingPositionIn takes the position from the text of a pointer file.
        EXPECT_EQ(shelf::readingPositionIn(readFile(shelfPath("Emma-Pointers.txt"))), at);
        EXPECT_NE(modified("Emma-Pointers.txt"), longAgo) << "the pointer file is written";
    };
    putBook("Emma", shortLines(100), "2\t0\n");
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Emma"));

    // lineStart(40) = 40 + 39 × 30 = 1210.
    selectBook(lineStart(40));
    EXPECT_EQ(modified("Emma.txt"), longAgo) << "read and not changed";
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), shortLines(100));

    w->bookField()->setSelection(0);
    w->bookField()->insertPlainText(QStringLiteral("Chapter 1.\n"));
    // Inserting text counts as a change, so this round rewrites Emma.txt.
    selectBook(lineStart(41));
    EXPECT_NE(modified("Emma.txt"), longAgo) << "changed";
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("Chapter 1.\n") + shortLines(100));

    // Nothing was edited since the last store, so the book file keeps longAgo.
    selectBook(lineStart(42));
    EXPECT_EQ(modified("Emma.txt"), longAgo) << "stored and not changed since";

    // An x inserted at 3 and then removed leaves the same text, yet the book counts as changed and
    // is written again.
    w->bookField()->setSelection(3);
    w->bookField()->insertPlainText(QStringLiteral("x"));
    w->bookField()->setSelection(3, 1);
    w->bookField()->insertPlainText(QString());
    selectBook(lineStart(43));
    EXPECT_NE(modified("Emma.txt"), longAgo) << "edited, even if back to the same text";
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("Chapter 1.\n") + shortLines(100));
}

TEST_F(ShelfWindowsTest, SelectBookWithNoBookLoadedStoresNothing) {
    openWindow();
    // With no book loaded, Select Book opens an empty shelf and writes neither a file nor the
    // current-book preference, and asks nothing.
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
    EXPECT_TRUE(preferences.currentBook.isEmpty());
    ASSERT_TRUE(BookshelfWindow::current());
    EXPECT_EQ(child<QListWidget>(BookshelfWindow::current(), "MyBookNames")->count(), 0);
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// Text without a title is no book yet: before the shelf lets another book
// take its place, the user says what becomes of it.
TEST_F(ShelfWindowsTest, SelectBookAsksBeforeANewBookWithoutTitleIsLost) {
    putBook("Emma", "Emma's text", "2\t3\n");
    openWindow();
    const QString pasted = QStringLiteral("pasted, not yet a book");
    w->bookField()->setText(pasted);
    // Cancel: neither window opens and the pasted text stays.
    dialogs->answers = {platform::Button::Cancel};
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_FALSE(BookshelfWindow::current());
    EXPECT_FALSE(SaveBookWindow::current());
    EXPECT_EQ(w->bookField()->text(), pasted);

    // Yes: the save window opens instead of the shelf, so the text can be named.
    dialogs->answers = {platform::Button::Yes};
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_FALSE(BookshelfWindow::current());
    ASSERT_TRUE(SaveBookWindow::current());
    EXPECT_EQ(w->bookField()->text(), pasted);

    // No: the shelf opens.
    dialogs->answers = {platform::Button::No};
    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_TRUE(BookshelfWindow::current());
    EXPECT_EQ(w->bookField()->text(), pasted); // until another book is opened
    EXPECT_EQ(dialogs->shown.size(), 3);
    BookshelfWindow::current()->close();
    flushDeletes();
    child<QPushButton>(w, "SelectBook")->click(); // discarded already: no second question
    EXPECT_TRUE(BookshelfWindow::current());
    EXPECT_EQ(dialogs->shown.size(), 3);
    // None of the three rounds stored anything.
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
}

TEST_F(ShelfWindowsTest, SelectBookThatCannotStoreTellsTheUserAndKeepsTheBook) {
    putBook("Emma", shortLines(100), "2\t0\n");
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    // With a loaded book, paging is on before the failing Select Book.
    ASSERT_TRUE(child<QGroupBox>(w, "PageGroupBox")->isEnabled());
    QDir(home->bookshelf()).removeRecursively();
    // A file where the folder should be makes every store fail.
    writeFile(home->bookshelf(), QStringLiteral("not a folder"));
    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(
        QStringLiteral("The book \"Emma\" could not be saved: ")));
    // The shelf does not open, and the main window keeps its book with paging and search still
    // enabled.
    EXPECT_FALSE(BookshelfWindow::current());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_TRUE(child<QGroupBox>(w, "PageGroupBox")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(w, "SearchGroupBox")->isEnabled());
}

TEST_F(ShelfWindowsTest, SelectionEnablesTheButtonsAndMakesSelectBookTheDefault) {
    putBook("Emma", "text");
    openWindow();
    child<QPushButton>(w, "SelectBook")->click();
    BookshelfWindow* s = BookshelfWindow::current();
    ASSERT_TRUE(s);
    // No default button until a row is selected.
    EXPECT_FALSE(child<QPushButton>(s, "SelectBook")->isDefault());
    child<QListWidget>(s, "MyBookNames")->item(0)->setSelected(true);
    EXPECT_TRUE(child<QPushButton>(s, "SelectBook")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(s, "DeleteBook")->isEnabled());
    // A selected row turns on both buttons and makes Select Book the default.
    EXPECT_TRUE(child<QPushButton>(s, "SelectBook")->isDefault());
    child<QListWidget>(s, "MyBookNames")->clearSelection();
    EXPECT_FALSE(child<QPushButton>(s, "SelectBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s, "DeleteBook")->isEnabled());
}

TEST_F(ShelfWindowsTest, OpeningABookRestoresItsPlaceWithThatLineOnTop) {
    putBook("Emma", shortLines(300), QStringLiteral("62\t%1\n").arg(lineStart(60) + 5));
    openWindow();
    w->show();
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Emma"));
    ASSERT_TRUE(s);
    child<QPushButton>(s, "SelectBook")->click();
    flushDeletes();
    EXPECT_FALSE(BookshelfWindow::current());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_EQ(w->bookField()->text(), shortLines(300));
    EXPECT_EQ(w->bookField()->selStart(), lineStart(60) + 5);
    EXPECT_EQ(w->bookField()->selLength(), 0);
    EXPECT_EQ(w->bookField()->scrollPosition(), 60);
    EXPECT_EQ(w->readingView().readingPosition(), lineStart(60) + 5);
    EXPECT_EQ(w->readingView().lastReadingPosition(), lineStart(60) + 5);
    EXPECT_EQ(w->readingView().lastTopLine(), 60);
    EXPECT_EQ(w->bookField()->textSize(), 18);
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(Qt::black));
    for (QWidget* c : {static_cast<QWidget*>(child<QPushButton>(w, "MySpeak")),
                       static_cast<QWidget*>(child<QGroupBox>(w, "PageGroupBox")),
                       static_cast<QWidget*>(child<QGroupBox>(w, "PlaceGroupBox")),
                       static_cast<QWidget*>(child<ColorLabel>(w, "BookMarkPlace")),
                       static_cast<QWidget*>(child<QGroupBox>(w, "SearchGroupBox")),
                       static_cast<QWidget*>(child<QPushButton>(w, "Define"))})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(preferences.currentBook.isEmpty()); // opening does not change it
}

TEST_F(ShelfWindowsTest, OpeningWithoutPointerFileUsesThePositionInTheBookText) {
    // No pointer file: the text starts with 12, 345 and a tab, and the caret lands at 345.
    const QString text = QStringLiteral("12\t345\t") + shortLines(100);
    putBook("Emma", text);
    openWindow();
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Emma"));
    ASSERT_TRUE(s);
    child<QPushButton>(s, "SelectBook")->click();
    EXPECT_EQ(w->bookField()->text(), text);
    EXPECT_EQ(w->bookField()->selStart(), 345);
}

TEST_F(ShelfWindowsTest, DoubleClickOpensTheSelectedTitleOnly) {
    putBook("Emma", "Emma's text", "2\t3\n");
    openWindow();
    child<QPushButton>(w, "SelectBook")->click();
    BookshelfWindow* s = BookshelfWindow::current();
    ASSERT_TRUE(s);
    QListWidget* list = child<QListWidget>(s, "MyBookNames");
    doubleClick(list, -1); // below the titles: nothing is selected, nothing opens
    EXPECT_EQ(selectedRow(s), -1);
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(BookshelfWindow::current(), s);
    // A double click on the first row selects and opens Emma, and the shelf window closes.
    doubleClick(list, 0);
    flushDeletes();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    // The 3 from the pointer file places the caret.
    EXPECT_EQ(w->bookField()->selStart(), 3);
    EXPECT_FALSE(BookshelfWindow::current());
}

TEST_F(ShelfWindowsTest, AnEntryThatIsNotABookIsNotOpened) {
    putBook("Emma", "Emma's text", "2\t3\n");
    // Two entries that are no books: an RTF file listed as notes, and the folder Drafts listed as
    // Dr, its name less four characters.
    writeFile(shelfPath("notes.rtf"), QStringLiteral("{\\rtf1}"));
    QDir(home->bookshelf()).mkpath(QStringLiteral("Drafts"));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    for (const QString& entry : {QStringLiteral("notes"), QStringLiteral("Dr")}) {
        SCOPED_TRACE(entry.toStdString());
        dialogs->shown.clear();
        BookshelfWindow* s = openShelfAndSelect(entry);
        ASSERT_TRUE(s);
        // The wanted row must really be selected before Select Book is pushed.
        ASSERT_EQ(
            selectedRow(s),
            child<QListWidget>(s, "MyBookNames")
                ->row(child<QListWidget>(s, "MyBookNames")->findItems(entry, Qt::MatchExactly)[0]));
        child<QPushButton>(s, "SelectBook")->click();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].text,
                  QStringLiteral("\"%1\" is not a book and cannot be opened.").arg(entry));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
        EXPECT_EQ(w->bookField()->text(), QStringLiteral("Emma's text"));
        EXPECT_EQ(BookshelfWindow::current(), s);
    }
}

TEST_F(ShelfWindowsTest, DeletingWithOkRemovesTheBookAndUnloadsTheMainWindow) {
    putBook("Emma", "Emma's text", "2\t3\n");
    putBook("Persuasion", "Anne", "2\t0\n");
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Persuasion"));
    ASSERT_TRUE(s);
    // OK answers the delete question.
    dialogs->answers = {platform::Button::OK};
    child<QPushButton>(s, "DeleteBook")->click();

    ASSERT_EQ(dialogs->shown.size(), 1);
    const platform::MessageRequest& box = dialogs->shown[0];
    // The question names the title, with a Caution icon and Cancel as the default.
    EXPECT_EQ(box.text, QStringLiteral("Is it really OK to delete Persuasion?"));
    EXPECT_EQ(box.icon, platform::Icon::Caution);
    EXPECT_THAT(box.buttons, ElementsAre(platform::Button::OK, platform::Button::Cancel));
    EXPECT_EQ(box.defaultButton, platform::Button::Cancel);

    // Only Persuasion's two files are gone; its row leaves the list and nothing is selected.
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
    EXPECT_THAT(rows(child<QListWidget>(s, "MyBookNames")), ElementsAre("Emma"));
    EXPECT_EQ(selectedRow(s), -1);
    EXPECT_FALSE(child<QPushButton>(s, "SelectBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s, "DeleteBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s, "SelectBook")->isDefault());
    // The loaded book (Emma, stored when the shelf opened) is unloaded too.
    EXPECT_TRUE(w->bookField()->text().isEmpty());
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "Define")->isEnabled());
    // Unloading Emma leaves its file and text in place.
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("Emma's text"));
}

// The main window stays usable while the shelf is open; deleting another
// book unloads the open one, so what was typed there is stored first.
TEST_F(ShelfWindowsTest, DeletingAnotherBookStoresTheOpenBooksEditsFirst) {
    putBook("Emma", "Emma's text", "2\t3\n");
    putBook("Persuasion", "Anne", "2\t0\n");
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Persuasion"));
    ASSERT_TRUE(s);
    // The user edits the open book while the shelf is open.
    w->bookField()->setSelection(0);
    w->bookField()->insertPlainText(QStringLiteral("EDITED "));
    dialogs->answers = {platform::Button::OK};
    child<QPushButton>(s, "DeleteBook")->click();
    EXPECT_EQ(dialogs->shown.size(), 1);
    // The edit is stored before the deletion; the caret after "EDITED " is at 7, which goes into
    // the pointer file.
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("EDITED Emma's text"));
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("2\t7\n"));
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
    EXPECT_TRUE(w->windowTitle().isEmpty());
}

TEST_F(ShelfWindowsTest, DeletingAnotherBookWhenTheOpenOneCannotBeStoredDeletesNothing) {
    putBook("Emma", "Emma's text", "2\t3\n");
    putBook("Persuasion", "Anne", "2\t0\n");
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Persuasion"));
    ASSERT_TRUE(s);
    w->bookField()->setSelection(0);
    w->bookField()->insertPlainText(QStringLiteral("EDITED "));
    dialogs->answers = {platform::Button::OK};
    {
        // With a file-size limit of 0 the store of the edited Emma fails during the delete; the
        // braces end the limit before the checks.
        FileSizeLimit full(0);
        child<QPushButton>(s, "DeleteBook")->click();
    }
    // Two dialogs: the delete question, answered OK, then the save failure.
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_EQ(dialogs->shown[1].text,
              QStringLiteral("The book \"Emma\" could not be saved: File too large"));
    // Emma.txt keeps its old text, Persuasion is not deleted, the list is unchanged and the edit
    // stays on screen.
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("Emma's text"));
    EXPECT_THAT(
        entries(home->bookshelf()),
        ElementsAre("Emma-Pointers.txt", "Emma.txt", "Persuasion-Pointers.txt", "Persuasion.txt"));
    EXPECT_THAT(rows(child<QListWidget>(s, "MyBookNames")), ElementsAre("Emma", "Persuasion"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_EQ(w->bookField()->text(), QStringLiteral("EDITED Emma's text"));
}

TEST_F(ShelfWindowsTest, CancellingTheDeletionKeepsEverything) {
    putBook("Emma", "Emma's text", "2\t3\n");
    putBook("Persuasion", "Anne", "2\t0\n");
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    BookshelfWindow* s = openShelfAndSelect(QStringLiteral("Persuasion"));
    ASSERT_TRUE(s);
    child<QPushButton>(s, "DeleteBook")->click(); // the default answer, Cancel
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_THAT(
        entries(home->bookshelf()),
        ElementsAre("Emma-Pointers.txt", "Emma.txt", "Persuasion-Pointers.txt", "Persuasion.txt"));
    EXPECT_THAT(rows(child<QListWidget>(s, "MyBookNames")), ElementsAre("Emma", "Persuasion"));
    // After a cancel the selection is cleared and both buttons are off again.
    EXPECT_EQ(selectedRow(s), -1);
    EXPECT_FALSE(child<QPushButton>(s, "SelectBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s, "DeleteBook")->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_EQ(w->bookField()->text(), QStringLiteral("Emma's text"));
}

// --- How the selected title looks ---

// The selected row as drawn: its average colour, and how many of its pixels
// stand out from that average as strongly as text does.
struct RowLook {
    // Mean of the red, green and blue values over the pixels of the row.
    QColor average;
    // Pixels whose gray level differs from the mean's by more than 100.
    int textPixels;
};

// Grabs the viewport as drawn, averages the colour over the row's rectangle, then counts the
// pixels far from that average in gray, on qGray's 0–255 scale.
RowLook lookOfRow(QListWidget* list, int row) {
    const QImage image = list->viewport()->grab().toImage();
    // The row rectangle is clipped to the grabbed image, so no pixel outside it is read.
    const QRect r = list->visualItemRect(list->item(row)) & image.rect();
    qint64 red = 0, green = 0, blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red();
            green += c.green();
            blue += c.blue();
        }
    // At least 1, so an empty rectangle does not divide by zero; a 200 × 20 row gives n = 4000.
    const qint64 n = std::max<qint64>(qint64{r.width()} * r.height(), 1);
    const QColor average(int(red / n), int(green / n), int(blue / n));
    int text = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Glyph pixels that differ by more than 100 gray levels from the row's average are
            // counted as text.
            if (std::abs(qGray(c.rgb()) - qGray(average.rgb())) > 100) ++text;
        }
    return {average, text};
}

TEST_F(ShelfWindowsTest, TheSelectedTitleShowsInTheHighlightColours) {
    putBook("Emma", "text");
    putBook("Persuasion", "text");
    openWindow();
    w->show();
    child<QPushButton>(w, "SelectBook")->click();
    BookshelfWindow* s = BookshelfWindow::current();
    ASSERT_TRUE(s);
    QListWidget* list = child<QListWidget>(s, "MyBookNames");
    // The row is selected once by keyboard and once by mouse, and each way must show the
    // highlight.
    for (const char* how : {"keyboard", "mouse"}) {
        SCOPED_TRACE(how);
        list->clearSelection();
        int row = 0;
        if (QLatin1String(how) == QLatin1String("keyboard")) {
            list->setFocus();
            // Down is pressed from no current row; the row it lands on is read back and must be
            // the selected one.
            list->setCurrentRow(-1);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(list, &down);
            row = list->currentRow();
        } else {
            row = 1;
            const QPointF at = list->visualItemRect(list->item(row)).center();
            // Press and release go straight to the viewport at the centre of row 1, the way a
            // click arrives.
            QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &press);
            QApplication::sendEvent(list->viewport(), &release);
        }
        ASSERT_GE(row, 0);
        ASSERT_EQ(selectedRow(s), row);
        const RowLook look = lookOfRow(list, row);
        const QColor highlight = list->palette().color(QPalette::Highlight);
        // Each channel of the average must lie within 40 of the palette's Highlight colour, and
        // more than 20 pixels must stand out as text.
        EXPECT_LT(std::abs(look.average.red() - highlight.red()), 40)
            << look.average.name().toStdString();
        EXPECT_LT(std::abs(look.average.green() - highlight.green()), 40)
            << look.average.name().toStdString();
        EXPECT_LT(std::abs(look.average.blue() - highlight.blue()), 40)
            << look.average.name().toStdString();
        EXPECT_GT(look.textPixels, 20) << "the title does not stand out from the selection";
    }
}
