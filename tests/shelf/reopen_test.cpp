// Reopening a book where the user stopped: across two starts of the program,
// after a new font size and after Return to Place, the caret's line is on
// screen a quarter page below the top line, and paging goes on from there.
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "prefs/preferences.h"
#include "shelf/bookshelf_window.h"
#include "shelf_helpers.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

using namespace testsupport;
using namespace shelftest;

namespace {

const QDateTime LongAgo = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Types text into a widget as the keyboard does, a key press a character.
void typeInto(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified().toUTC();
}

void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class ReopenTest : public ShelfTest {
protected:
    void start() {
        preferences = prefs::Preferences{};
        openWindow();
        w->show();
        QApplication::processEvents();
    }
    void restart() {
        delete w;
        w = nullptr;
        start();
    }
    // The caret's line wholly in view, with a quarter page above it, and the
    // tracked top line being the view's.
    void expectPlaceShown() {
        const int top = w->bookField()->scrollPosition();
        const int line = w->bookField()->lineNumberOf(w->bookField()->selStart());
        EXPECT_EQ(top, std::max(line - w->readingView().pageStep() / 4, 0));
        // The text at the top left of the view is the top line's.
        const int topLeft = w->bookField()->cursorForPosition(QPoint(4, 4)).position();
        EXPECT_EQ(w->bookField()->lineNumberOf(topLeft), top);
        EXPECT_EQ(w->readingView().topLine(), top);
        EXPECT_EQ(w->readingView().lastTopLine(), top);
    }
    void expectPageDownGoesOn() {
        const int top = w->bookField()->scrollPosition();
        child<QPushButton>(w, "PageDown")->click();
        EXPECT_EQ(w->bookField()->scrollPosition(), top + w->readingView().pageStep());
    }
    void closeShelf() {
        ASSERT_TRUE(BookshelfWindow::current());
        BookshelfWindow::current()->close();
        flushDeletes();
    }
    void clickPlace() {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at,
                          child<ClickArea>(w, "Canvas1")->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(child<ClickArea>(w, "Canvas1"), &press);
    }
};

TEST_F(ReopenTest, ABookOpenedDeepInsideReopensThereAndPagesOn) {
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    writeFile(shelfPath("War and Peace.txt"), readFile(path));
    const int deep = int(readFile(path).size()) * 4 / 5;
    writeFile(shelfPath("War and Peace-Pointers.txt"), QStringLiteral("2\t%1\n").arg(deep));
    testsupport::writeFile(home->preferences(),
                           QStringLiteral("#Window1Position 50,10,870,700\n#TextFontSize 18\n"
                                          "#CurrentBook War and Peace.txt\n"));
    setModified(shelfPath("War and Peace.txt"), LongAgo);

    start();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("War and Peace"));
    EXPECT_EQ(w->bookField()->selStart(), deep);
    expectPlaceShown();
    // The user reads on a little further before closing.
    const int stop = deep + 5000;
    w->bookField()->setSelection(stop);
    ASSERT_TRUE(w->storeOnClosing());
    const int line = w->bookField()->lineNumberOf(stop);
    EXPECT_EQ(readFile(shelfPath("War and Peace-Pointers.txt")),
              QStringLiteral("%1\t%2\n").arg(line + 2).arg(stop));
    EXPECT_EQ(modified(shelfPath("War and Peace.txt")), LongAgo)
        << "an unchanged book is not written again";

    restart();
    EXPECT_EQ(w->bookField()->selStart(), stop);
    EXPECT_EQ(w->bookField()->lineNumberOf(stop), line);
    expectPlaceShown();
    expectPageDownGoesOn();
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(ReopenTest, PagingRightAfterTheWindowShowsGoesOnFromThePlace) {
    // Pressed before the field has numbered the lines above the place.
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    writeFile(shelfPath("War and Peace.txt"), readFile(path));
    writeFile(shelfPath("War and Peace-Pointers.txt"),
              QStringLiteral("2\t%1\n").arg(readFile(path).size() / 2));
    writePrefs(QStringLiteral("War and Peace.txt"));
    preferences = prefs::Preferences{};
    openWindow();
    w->show();
    ASSERT_FALSE(w->bookField()->lineNumbersSettled());
    child<QPushButton>(w, "PageDown")->click();
    const int caretLine = w->bookField()->lineNumberOf(w->bookField()->selStart());
    EXPECT_EQ(w->bookField()->scrollPosition(),
              caretLine - w->readingView().pageStep() / 4 + w->readingView().pageStep());
}

TEST_F(ReopenTest, ANewFontSizeKeepsTheCaretsLineInView) {
    writeFile(shelfPath("Emma.txt"), shortLines(3000));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t%1\n").arg(lineStart(2000) + 3));
    writePrefs(QStringLiteral("Emma.txt"));
    start();
    expectPlaceShown();
    for (int size : {10, 24, 14, 18}) {
        SCOPED_TRACE(size);
        w->fontSizeItem(size)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(w->bookField()->selStart(), lineStart(2000) + 3);
        expectPlaceShown();
        expectPageDownGoesOn();
        // Back to the caret for the next size.
        w->bookField()->setSelection(lineStart(2000) + 3);
    }
}

TEST_F(ReopenTest, ReturnToAPlaceRememberedAtLineZeroShowsTheCaret) {
    writeFile(shelfPath("Emma.txt"), shortLines(3000));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t0\n"));
    writePrefs(QStringLiteral("Emma.txt"));
    start();
    ASSERT_EQ(w->bookField()->scrollPosition(), 0);
    ASSERT_EQ(w->readingView().lastTopLine(), 0);
    // The caret moved deep without a new view being restored.
    w->bookField()->setSelection(lineStart(2500));
    clickPlace(); // Remember Place: line 0, the caret deep
    child<QPushButton>(w, "StartAtBeginning")->click();
    clickPlace(); // Return to Place
    EXPECT_EQ(w->bookField()->selStart(), lineStart(2500));
    expectPlaceShown();
    expectPageDownGoesOn();
}

TEST_F(ReopenTest, SelectBookWritesTheBookFileOnlyWhenTheTextChanged) {
    writeFile(shelfPath("Emma.txt"), shortLines(300));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t0\n"));
    writePrefs(QStringLiteral("Emma.txt"));
    setModified(shelfPath("Emma.txt"), LongAgo);
    start();
    w->bookField()->setSelection(1234); // on line 40
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_EQ(modified(shelfPath("Emma.txt")), LongAgo);
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("42\t1234\n"));
    closeShelf();

    // Typed into: the next Select Book stores the new text, and once stored
    // it is not written again.
    w->bookField()->setSelection(0);
    typeInto(w->bookField(), QStringLiteral("Dear "));
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_TRUE(readFile(shelfPath("Emma.txt")).startsWith(QStringLiteral("Dear Line")));
    closeShelf();
    setModified(shelfPath("Emma.txt"), LongAgo);
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_EQ(modified(shelfPath("Emma.txt")), LongAgo);
    closeShelf();

    // A book file removed behind the program's back is written again.
    QFile::remove(shelfPath("Emma.txt"));
    child<QPushButton>(w, "SelectBook")->click();
    EXPECT_TRUE(readFile(shelfPath("Emma.txt")).startsWith(QStringLiteral("Dear Line")));
    closeShelf();
}

// Select Book and closing pressed before the field has numbered the lines
// above the place: neither waits for the count, and the pointer file they
// store holds the very line the field gives once it has numbered them all,
// even when the font changes before the count ends.
TEST_F(ReopenTest, StoringBeforeTheLinesAreNumberedWritesTheSamePointerLine) {
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    const QString text = readFile(path);
    const int deep = int(text.size()) * 4 / 5;
    const QString pointerFile = shelfPath("War and Peace-Pointers.txt");
    writeFile(shelfPath("War and Peace.txt"), text);
    writeFile(pointerFile, QStringLiteral("2\t%1\n").arg(deep));
    writePrefs(QStringLiteral("War and Peace.txt"));
    start();
    const QString expected =
        QStringLiteral("%1\t%2\n").arg(w->bookField()->lineNumberOf(deep) + 2).arg(deep);
    ASSERT_NE(expected, QStringLiteral("2\t%1\n").arg(deep));

    const auto waitForPointer = [this] {
        QElapsedTimer clock;
        clock.start();
        while (w->bookField()->lineNumbersWanted() && !clock.hasExpired(60'000))
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    struct Case {
        const char* name;
        std::function<void()> press;
        std::function<void()> then;
    };
    const QList<Case> cases{
        {"Select Book", [this] { child<QPushButton>(w, "SelectBook")->click(); }, waitForPointer},
        {"Select Book, then a new font size",
         [this] {
             child<QPushButton>(w, "SelectBook")->click();
             w->fontSizeItem(24)->trigger();
         },
         waitForPointer},
        {"closing the window", [this] { ASSERT_TRUE(w->storeOnClosing()); },
         [this] {
             // The program's end: the window goes, and the line with it.
             delete w;
             w = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pointerFile, QStringLiteral("2\t%1\n").arg(deep));
        delete w;
        preferences = prefs::Preferences{};
        openWindow();
        w->show();
        ASSERT_FALSE(w->bookField()->lineNumbersSettled());
        c.press();
        EXPECT_FALSE(w->bookField()->lineNumbersSettled()) << "the command waited for the count";
        EXPECT_TRUE(w->bookField()->lineNumbersWanted());
        c.then();
        EXPECT_EQ(readFile(pointerFile), expected);
        if (BookshelfWindow::current()) closeShelf();
        EXPECT_TRUE(dialogs->shown.isEmpty());
    }
}

// A pointer file still owed when the shelf opens a book is written before the
// book's place is read back, and a book deleted meanwhile gets none again.
TEST_F(ReopenTest, APointerLineStillOwedIsWrittenBeforeTheShelfReadsOrDeletes) {
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    const QString text = readFile(path);
    const int deep = int(text.size()) * 4 / 5;
    writeFile(shelfPath("War and Peace.txt"), text);
    writeFile(shelfPath("War and Peace-Pointers.txt"), QStringLiteral("2\t0\n"));
    writePrefs(QStringLiteral("War and Peace.txt"));
    preferences = prefs::Preferences{};
    openWindow();
    w->show();
    w->bookField()->setSelection(deep);
    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_TRUE(w->bookField()->lineNumbersWanted());
    BookshelfWindow* s = BookshelfWindow::current();
    ASSERT_TRUE(s);
    child<QListWidget>(s, "MyBookNames")
        ->findItems(QStringLiteral("War and Peace"), Qt::MatchExactly)
        .first()
        ->setSelected(true);
    child<QPushButton>(s, "SelectBook")->click();
    EXPECT_EQ(w->bookField()->selStart(), deep) << "the place just stored is the one reopened";
    EXPECT_TRUE(readFile(shelfPath("War and Peace-Pointers.txt"))
                    .endsWith(QStringLiteral("\t%1\n").arg(deep)));
    flushDeletes();

    // Stored again, and deleted before its line is known.
    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_TRUE(w->bookField()->lineNumbersWanted());
    s = BookshelfWindow::current();
    child<QListWidget>(s, "MyBookNames")
        ->findItems(QStringLiteral("War and Peace"), Qt::MatchExactly)
        .first()
        ->setSelected(true);
    dialogs->answers.push_back(platform::Button::OK);
    child<QPushButton>(s, "DeleteBook")->click();
    delete w;
    w = nullptr;
    EXPECT_FALSE(QFile::exists(shelfPath("War and Peace-Pointers.txt")));
    EXPECT_FALSE(QFile::exists(shelfPath("War and Peace.txt")));
}
