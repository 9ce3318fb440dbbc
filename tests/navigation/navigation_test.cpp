#include "main_window/main_window.h"
#include "navigation/find_controller.h"
#include "navigation/reading_view.h"
#include "navigation/search_core.h"
#include "platform/screens.h"
#include "prefs/preferences.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <iostream>

namespace {

// A book of short lines that never wrap, so display line n is text line n.
QString numberedLines(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1 of the book\n").arg(i);
    return text;
}

// Offset of the start of display line n in numberedLines().
int offsetOfLine(const QString& text, int n) {
    int at = 0;
    for (int i = 0; i < n; ++i)
        at = int(text.indexOf(QLatin1Char('\n'), at)) + 1;
    return at;
}

// Whether the field shows display line n (of a text whose lines never wrap)
// from its top to its bottom.
bool showsWhole(book_field::BookTextField& field, int n) {
    const QTextBlock block = field.document()->findBlockByNumber(n);
    if (!block.isValid()) return false;
    const QRect r = field.cursorRect(QTextCursor(block));
    return r.top() >= 0 && r.bottom() < field.viewport()->height();
}

int lastWholeLine(book_field::BookTextField& field) {
    int n = field.scrollPosition();
    while (showsWhole(field, n + 1))
        ++n;
    return n;
}

// A made book of long paragraphs: at 10 points it has far fewer display lines
// than at 24, and it is long enough to be counted in the background.
QString longParagraphs(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Paragraph %1: ").arg(i) +
                QStringLiteral("many words in a row ").repeated(30) + QStringLiteral("\n\n");
    return text;
}

class NavigationTest : public testsupport::MainWindowTest {
protected:
    // A tall window at 18 points on a tall screen, as the user has it.
    void openTallWindow() {
        useScreen(QRect(0, 0, 1920, 1200));
        testsupport::writeFile(home->preferences(),
                               "#Window1Position 0,0,870,1100\n#TextFontSize 18\n#CurrentBook \n");
    }

    // Waits until the field has numbered every line at its font and width.
    void settle() {
        QElapsedTimer clock;
        clock.start();
        while (!w->bookField()->lineNumbersSettled() && !clock.hasExpired(30000))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        ASSERT_TRUE(w->bookField()->lineNumbersSettled());
    }

    // A key as the keyboard gives it to the focused control, shortcuts and
    // all.
    void press(int k, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, Qt::Key(k), modifiers);
    }

    // Opens the window and puts a book in it with the controls a loaded book
    // has, as opening a stored book leaves them.
    void openBook(const QString& text) {
        openWindow();
        w->show();
        w->bookField()->setText(text);
        w->setMode(WindowMode::BookOpen);
        w->bookField()->setSelection(0, 0);
        w->bookField()->setScrollPosition(0);
    }

    void type(const QString& s) { child<QLineEdit>(w, "FindString")->setText(s); }

    // The search was dropped: no hits counted, none current, and the
    // controller told its listeners once.
    void expectSearchDropped(const QSignalSpy& told) {
        EXPECT_FALSE(w->findController().hasHitCount());
        EXPECT_EQ(w->findController().hitCount(), 0);
        EXPECT_EQ(w->findController().currentHit(), 0);
        EXPECT_EQ(told.count(), 1);
    }

    void click(QWidget* target) {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    void key(QWidget* target, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    QStringList messages() const {
        QStringList texts;
        for (const auto& m : dialogs->shown)
            texts << m.text;
        return texts;
    }
};

// --- Find, Next, Previous ---

TEST_F(NavigationTest, FindCountsEveryHitAndSelectsTheFirstWhereverTheCaretIs) {
    const struct {
        const char* book;
        const char* search;
        int hits;
        int firstOffset;
    } cases[] = {
        {"the cat\nThe dog\nTHE END", "the", 3, 0},
        {"a run of aaaa here", "aaa", 2, 9},
        {"Un été\nL'ÉTÉ est chaud", "été", 2, 3},
        {"xx\nyy\nfind Me once", "ME O", 1, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        if (!w) openBook(QString());
        const QString book = QString::fromUtf8(c.book);
        w->bookField()->setText(book);
        w->bookField()->setSelection(int(book.size()), 0); // caret at the end
        type(QString::fromUtf8(c.search));
        child<QPushButton>(w, "Find")->click();
        const navigation::FindController& search = w->findController();
        EXPECT_TRUE(search.hasHitCount());
        EXPECT_EQ(search.hitCount(), c.hits);
        EXPECT_EQ(search.currentHit(), 1);
        EXPECT_EQ(w->bookField()->selStart(), c.firstOffset);
        EXPECT_EQ(w->bookField()->selText().toLower(), QString::fromUtf8(c.search).toLower());
        EXPECT_EQ(search.hitPosition(), c.firstOffset + 1);
        EXPECT_EQ(search.nextSearchStart(), c.firstOffset + 2);
        EXPECT_FALSE(child<QPushButton>(w, "Find")->isDefault());
    }
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(NavigationTest, NextAndPreviousWalkThreeHitsWithTheButtonsFollowing) {
    openBook(QStringLiteral("One word.\nA Word again.\nLast WORD."));
    type(QStringLiteral("word"));
    const navigation::FindController& search = w->findController();
    // The number of the current hit and the count, as each hitsChanged()
    // tells them.
    QList<std::pair<int, int>> told;
    QObject::connect(&search, &navigation::FindController::hitsChanged, w, [&] {
        told.append({search.currentHit(), search.hitCount()});
    });
    const struct {
        const char* step;
        int selStart;
        int count;
        bool prevEnabled, nextEnabled;
    } walk[] = {
        {"find", 4, 1, false, true},     {"next", 12, 2, true, true},
        {"next", 29, 3, true, false},    {"previous", 12, 2, true, true},
        {"previous", 4, 1, false, true}, {"next", 12, 2, true, true},
    };
    for (const auto& s : walk) {
        const QString step = QString::fromLatin1(s.step);
        SCOPED_TRACE(s.step);
        told.clear();
        if (step == QStringLiteral("find"))
            child<QPushButton>(w, "Find")->click();
        else if (step == QStringLiteral("next"))
            child<QPushButton>(w, "FindAgain")->click();
        else
            child<QPushButton>(w, "FindPrevious")->click();
        EXPECT_EQ(w->bookField()->selStart(), s.selStart);
        EXPECT_EQ(w->bookField()->selLength(), 4);
        EXPECT_EQ(search.currentHit(), s.count);
        EXPECT_EQ(search.hitCount(), 3);
        EXPECT_EQ(told, (QList<std::pair<int, int>>{{s.count, 3}}));
        EXPECT_EQ(child<QPushButton>(w, "FindPrevious")->isEnabled(), s.prevEnabled);
        EXPECT_EQ(child<QPushButton>(w, "FindAgain")->isEnabled(), s.nextEnabled);
    }
}

// The field keeps no copy of its text: Find, Next and Previous read it a
// stretch at a time, and find in a long book exactly what a search of the
// whole text finds, whatever the case, across paragraph breaks and where the
// document keeps no-break spaces and CR LF breaks of its own; a search
// string with no space or break reads the document's own characters.
TEST_F(NavigationTest, FindNextAndPreviousWalkALongBookAsTheWholeText) {
    QString book;
    for (int p = 0; book.size() < 300'000; ++p)
        book +=
            QStringLiteral("Chapter %1 ends.\r\n\r\nThe\u00a0next one starts here and %2.\n\n")
                .arg(p)
                .arg(p % 97 == 0 ? QStringLiteral("The END.\n\nthe") : QStringLiteral("goes on"));
    openBook(book);
    const QString text = w->bookField()->text();
    for (const QString& what :
         {QStringLiteral("end.\n\nthe"), QStringLiteral("THE NEXT"), QStringLiteral("s.\n"),
          QStringLiteral("tHe"), QStringLiteral("ENDS.")}) {
        SCOPED_TRACE(what.toStdString());
        QList<int> hits;
        for (int at = search::findFrom(text, what, 1); at > 0;
             at = search::findFrom(text, what, at + 1))
            hits << at - 1;
        ASSERT_GT(hits.size(), 2);
        w->bookField()->setSelection(0, 0);
        type(what);
        child<QPushButton>(w, "Find")->click();
        EXPECT_EQ(w->findController().hitCount(), hits.size());
        EXPECT_EQ(w->bookField()->selStart(), hits[0]);
        // Next to the third hit and on to the last, then Previous back.
        for (int i = 1; i < 3; ++i) {
            child<QPushButton>(w, "FindAgain")->click();
            EXPECT_EQ(w->bookField()->selStart(), hits[i]);
        }
        w->findController().setNextSearchStart(hits.last() + 1);
        child<QPushButton>(w, "FindAgain")->click();
        EXPECT_EQ(w->bookField()->selStart(), hits.last());
        EXPECT_EQ(w->bookField()->selText().toCaseFolded(), what.toCaseFolded());
        child<QPushButton>(w, "FindPrevious")->click();
        EXPECT_EQ(w->bookField()->selStart(), hits[hits.size() - 2]);
    }
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(NavigationTest, NextAfterTheLastHitAndPreviousBeforeTheFirstDoNothing) {
    openBook(QStringLiteral("abc def abc"));
    type(QStringLiteral("abc"));
    child<QPushButton>(w, "Find")->click();
    child<QPushButton>(w, "FindAgain")->click();
    ASSERT_EQ(w->bookField()->selStart(), 8);
    // The command itself stops at the last hit, whatever calls it (its
    // button is disabled there).
    w->findNext(); // no wrap to the top
    EXPECT_EQ(w->bookField()->selStart(), 8);
    EXPECT_EQ(w->findController().currentHit(), 2);
    EXPECT_EQ(w->findController().hitPosition(), 0);
    child<QPushButton>(w, "FindPrevious")->click();
    w->findPrevious();
    EXPECT_EQ(w->bookField()->selStart(), 0);
    EXPECT_EQ(w->findController().currentHit(), 1);
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(NavigationTest, OneHitLeavesNextAndPreviousDisabled) {
    openBook(QStringLiteral("only one needle in here"));
    type(QStringLiteral("needle"));
    child<QPushButton>(w, "Find")->click();
    EXPECT_EQ(w->bookField()->selText(), QStringLiteral("needle"));
    EXPECT_FALSE(child<QPushButton>(w, "FindAgain")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "FindPrevious")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Find")->isEnabled());
}

TEST_F(NavigationTest, FindFailuresShowTheirMessage) {
    const struct {
        const char* search;
        const char* message;
        bool counted; // whether the hits were counted ("0 found")
    } cases[] = {
        {"zebra", "Sorry, there is no match in the entire book.", true},
        {"ab", "The search string should be at least three characters!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        delete w;
        w = nullptr;
        dialogs->shown.clear();
        openBook(QStringLiteral("a book about cats and dogs, abc"));
        w->bookField()->setSelection(5, 3);
        type(QString::fromLatin1(c.search));
        const navigation::FindController& search = w->findController();
        QSignalSpy told(&search, &navigation::FindController::hitsChanged);
        child<QPushButton>(w, "Find")->click();
        EXPECT_EQ(messages(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(search.hasHitCount(), c.counted);
        EXPECT_EQ(search.hitCount(), 0);
        EXPECT_EQ(search.currentHit(), 0);
        EXPECT_EQ(told.count(), 1);
        EXPECT_FALSE(child<QPushButton>(w, "FindAgain")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "FindPrevious")->isEnabled());
        EXPECT_EQ(search.nextSearchStart(), 1);
        EXPECT_EQ(search.findText(), QString::fromLatin1(c.search));
        // The selection is left alone.
        EXPECT_EQ(w->bookField()->selStart(), 5);
        EXPECT_EQ(w->bookField()->selLength(), 3);
    }
}

TEST_F(NavigationTest, AHitIsShownOnTheSixthVisibleLine) {
    const QString book = numberedLines(400) + QStringLiteral("marker\n") + numberedLines(100);
    openBook(book);
    const struct {
        const char* search;
        int line;
        int top;
    } cases[] = {
        {"line 3 of", 3, 0}, // within the first five lines: the field's top
        {"line 5 of", 5, 0},
        {"line 6 of", 6, 1},
        {"marker", 400, 395},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        type(QString::fromLatin1(c.search));
        child<QLineEdit>(w, "FindString")->setFocus();
        child<QPushButton>(w, "Find")->click();
        ASSERT_EQ(w->bookField()->lineNumberOf(w->bookField()->selStart()), c.line);
        EXPECT_EQ(w->bookField()->scrollPosition(), c.top);
        EXPECT_EQ(w->focusWidget(), w->bookField());
    }
}

// Right after a long book is opened its lines are still being counted: Find
// and Next show their hits at once, on the sixth visible line, and the line
// numbers the count then gives agree with the view.
TEST_F(NavigationTest, FindRightAfterOpeningShowsTheHitWithoutWaitingForTheCount) {
    QString part;
    for (int i = 0; part.size() < 150'000; ++i)
        part += QStringLiteral("Paragraph %1: ").arg(i) +
                QStringLiteral("many words in a row ").repeated(3 + i % 17) +
                QStringLiteral("\n\n");
    const QString book = part + QStringLiteral("a zebra crossing\n\n") + part +
                         QStringLiteral("another zebra\n\n") + part;
    const int hits[] = {int(book.indexOf(QStringLiteral("zebra"))),
                        int(book.lastIndexOf(QStringLiteral("zebra")))};
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "Next" : "Find");
        openWindow();
        w->show();
        w->bookField()->setText(book);
        w->setMode(WindowMode::BookOpen);
        type(QStringLiteral("zebra"));
        child<QPushButton>(w, "Find")->click();
        if (next) child<QPushButton>(w, "FindAgain")->click();
        const int hit = hits[next ? 1 : 0];
        EXPECT_FALSE(w->bookField()->lineNumbersSettled()) << "the count goes on meanwhile";
        EXPECT_EQ(w->bookField()->selStart(), hit);
        EXPECT_EQ(w->bookField()->selLength(), 5);
        const int topLeft = w->bookField()->cursorForPosition(QPoint(4, 4)).position();
        w->bookField()->settleLineNumbers();
        EXPECT_EQ(w->bookField()->scrollPosition(), w->bookField()->lineNumberOf(hit) - 5);
        EXPECT_EQ(w->bookField()->lineNumberOf(topLeft), w->bookField()->scrollPosition())
            << "the view did not move when the count came in";
        delete w;
        w = nullptr;
    }
}

TEST_F(NavigationTest, TypingAfterAFindResetsTheHitsAndButtons) {
    openBook(QStringLiteral("word word word"));
    type(QStringLiteral("word"));
    EXPECT_TRUE(child<QPushButton>(w, "Find")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Find")->isDefault());
    child<QPushButton>(w, "Find")->click();
    child<QPushButton>(w, "FindAgain")->click();
    ASSERT_TRUE(child<QPushButton>(w, "FindPrevious")->isEnabled());

    QSignalSpy told(&w->findController(), &navigation::FindController::hitsChanged);
    type(QStringLiteral("word "));
    expectSearchDropped(told);
    EXPECT_FALSE(child<QPushButton>(w, "FindAgain")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "FindPrevious")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Find")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Find")->isDefault());

    type(QString());
    EXPECT_FALSE(child<QPushButton>(w, "Find")->isEnabled());
}

TEST_F(NavigationTest, ReturnInTheSearchFieldPressesFindWhileItIsTheDefault) {
    openBook(QStringLiteral("abc abc"));
    type(QStringLiteral("abc"));
    key(child<QLineEdit>(w, "FindString"), Qt::Key_Return);
    EXPECT_EQ(w->findController().hitCount(), 2);
    EXPECT_EQ(w->bookField()->selStart(), 0);
    // Find is no longer the default: Return does not run it again.
    child<QPushButton>(w, "FindAgain")->click();
    key(child<QLineEdit>(w, "FindString"), Qt::Key_Return);
    EXPECT_EQ(w->bookField()->selStart(), 4);
}

// --- Paging and the remembered place ---

TEST_F(NavigationTest, PagingStopsAtTheFirstLineAndAtTheLastPage) {
    openBook(numberedLines(300));
    w->readingView().setPageStep(100);
    w->readingView().setTopLine(0);
    const int bottom = [&] {
        w->bookField()->setScrollPosition(100000);
        return w->bookField()->scrollPosition();
    }();
    ASSERT_GT(bottom, 201);
    ASSERT_LT(bottom, 300);
    const struct {
        bool down;
        int top;
    } steps[] = {
        {false, 0},
        {true, 100},
        {true, 200},
        {true, bottom},
        {true, bottom},        // the end: nothing more to show
        {false, bottom - 100}, // the other way moves at once
        {false, bottom - 200},
        {false, 0},
        {false, 0},
        {true, 100},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.down ? "down to " : "up to ") << s.top);
        // After a reading that reached the end, any page brings Read to Me back.
        w->setMode(WindowMode::BookReadToEnd);
        (s.down ? child<QPushButton>(w, "PageDown") : child<QPushButton>(w, "PageUp"))->click();
        EXPECT_EQ(w->readingView().topLine(), s.top);
        EXPECT_EQ(w->bookField()->scrollPosition(), s.top);
        EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    }
}

TEST_F(NavigationTest, PageDownAndPageUpNeverSkipALineAtAnySize) {
    struct Layout {
        const char* what;
        QRect screen;
        int width, height;
    };
    const Layout layouts[] = {
        {"tall", {0, 0, 1920, 1200}, 870, 1100},
        {"medium", {0, 0, 1920, 1200}, 870, 700},
        {"small", {0, 0, 1920, 1200}, 670, 550},
        {"small on an 800 x 600 screen", {0, 27, 800, 573}, 670, 550},
    };
    const QString book = numberedLines(3000);
    for (const Layout& l : layouts) {
        useScreen(l.screen);
        testsupport::writeFile(
            home->preferences(),
            QStringLiteral("#Window1Position 0,0,%1,%2\n#TextFontSize 18\n#CurrentBook \n")
                .arg(l.width)
                .arg(l.height));
        delete w;
        w = nullptr;
        preferences = prefs::Preferences{};
        openBook(book);
        for (int size : {10, 12, 14, 16, 18, 24}) {
            SCOPED_TRACE(testing::Message() << l.what << ", " << size << " points");
            w->fontSizeItem(size)->trigger();
            child<QPushButton>(w, "StartAtBeginning")->click();
            for (int page = 0; page < 4; ++page) {
                const int top = w->bookField()->scrollPosition();
                const int last = lastWholeLine(*w->bookField());
                ASSERT_GT(last, top);
                child<QPushButton>(w, "PageDown")->click();
                EXPECT_GT(w->bookField()->scrollPosition(), top);
                EXPECT_TRUE(showsWhole(*w->bookField(), last))
                    << "line " << last << " left the view";
            }
            for (int page = 0; page < 3; ++page) {
                const int top = w->bookField()->scrollPosition();
                child<QPushButton>(w, "PageUp")->click();
                EXPECT_LT(w->bookField()->scrollPosition(), top);
                EXPECT_TRUE(showsWhole(*w->bookField(), top)) << "line " << top << " left the view";
            }
            if (qEnvironmentVariableIsSet("PARLAVOX_SHOW_PAGE_STEPS"))
                std::cout << l.what << " " << size << " pt: step " << w->readingView().pageStep()
                          << ", "
                          << lastWholeLine(*w->bookField()) - w->bookField()->scrollPosition() + 1
                          << " whole lines shown\n";
        }
    }
}

TEST_F(NavigationTest, PagingIgnoresScrollingByHandAndKeepsTheCaret) {
    openBook(numberedLines(300));
    w->readingView().setPageStep(20);
    w->readingView().setTopLine(40);
    w->readingView().setReadingPosition(77);
    w->bookField()->setSelection(50, 0);
    w->bookField()->setScrollPosition(200); // the user's scroll bar
    child<QPushButton>(w, "PageDown")->click();
    EXPECT_EQ(w->bookField()->scrollPosition(), 60);
    EXPECT_EQ(w->bookField()->selStart(), 50);
    EXPECT_EQ(w->readingView().readingPosition(), 77);
}

TEST_F(NavigationTest, GoToPageOneKeepsTheReadingPositionAndClearsTheSearch) {
    const QString book = numberedLines(300);
    openBook(book);
    type(QStringLiteral("line 250 of"));
    child<QPushButton>(w, "Find")->click();
    ASSERT_EQ(w->findController().currentHit(), 1);
    QSignalSpy told(&w->findController(), &navigation::FindController::hitsChanged);
    w->readingView().setReadingPosition(1234);
    w->readingView().setTopLine(200);
    w->setMode(WindowMode::BookReadToEnd);

    child<QPushButton>(w, "StartAtBeginning")->click();
    EXPECT_EQ(w->readingView().topLine(), 0);
    EXPECT_EQ(w->bookField()->scrollPosition(), 0);
    EXPECT_TRUE(showsWhole(*w->bookField(), 0)) << "the book's first line is hidden";
    EXPECT_EQ(w->readingView().readingPosition(), 1234);
    EXPECT_EQ(w->bookField()->selStart(), 0);
    EXPECT_EQ(w->bookField()->selLength(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "FindString")->text(), QString());
    expectSearchDropped(told);
    EXPECT_FALSE(child<QPushButton>(w, "Find")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "FindAgain")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "FindPrevious")->isEnabled());
}

// A book with a table of contents and chapters of 40 lines each.
QString chapteredBook(int chapters) {
    QString text = QStringLiteral("A NOVEL\n\nContents\n\n");
    for (int i = 1; i <= chapters; ++i)
        text += QStringLiteral("CHAPTER %1\n").arg(i);
    for (int i = 1; i <= chapters; ++i)
        text += QStringLiteral("\nCHAPTER %1\n\n").arg(i) + numberedLines(40);
    return text;
}

// Ctrl+G, as the user presses it: the chapter window it opens.
QDialog* openChapters(MainWindow* w) {
    // A window closed before is gone by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setActiveWindow(w);
    w->bookField()->setFocus();
    QTest::keyClick(w->bookField(), Qt::Key_G, Qt::ControlModifier);
    for (auto* window : w->findChildren<QDialog*>(QStringLiteral("ChapterWindow")))
        if (window->isVisible()) return window;
    ADD_FAILURE() << "Ctrl+G opened no chapter window";
    return nullptr;
}

TEST_F(NavigationTest, GoToChapterPutsTheChosenHeadingAtTheTop) {
    const QString book = chapteredBook(8);
    openBook(book);
    type(QStringLiteral("line 5 of"));
    child<QPushButton>(w, "Find")->click();
    QSignalSpy told(&w->findController(), &navigation::FindController::hitsChanged);
    const int third = int(book.indexOf(u"\nCHAPTER 3\n\n")) + 1;
    w->bookField()->setSelection(third + 100, 0);
    const int readingPosition = w->readingView().readingPosition();

    QDialog* window = openChapters(w);
    ASSERT_NE(window, nullptr);
    auto* list = child<QListWidget>(window, "ChapterList");
    ASSERT_EQ(list->count(), 8) << "the table of contents was listed too";
    EXPECT_EQ(list->item(0)->text(), "CHAPTER 1");
    EXPECT_EQ(list->currentRow(), 2) << "the chapter the caret is in is chosen";

    list->setCurrentRow(5);
    child<QPushButton>(window, "ChapterGo")->click();
    EXPECT_FALSE(window->isVisible());
    const int sixth = int(book.indexOf(u"\nCHAPTER 6\n\n")) + 1;
    EXPECT_EQ(w->bookField()->selStart(), sixth);
    EXPECT_EQ(w->bookField()->cursorForPosition(QPoint(4, 4)).block().text(), "CHAPTER 6")
        << "the heading is not the field's top line";
    EXPECT_EQ(w->readingView().topLine(), w->bookField()->scrollPosition());
    EXPECT_EQ(w->readingView().readingPosition(), readingPosition);
    expectSearchDropped(told);

    // The last chapter goes as far up as the field scrolls, and shows.
    window = openChapters(w);
    ASSERT_NE(window, nullptr);
    list = child<QListWidget>(window, "ChapterList");
    EXPECT_EQ(list->currentRow(), 5);
    list->setCurrentRow(7);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    // (The table of contents ends with the same text.)
    const int eighth = int(book.lastIndexOf(u"\nCHAPTER 8\n\n")) + 1;
    EXPECT_EQ(w->bookField()->selStart(), eighth);
    EXPECT_TRUE(w->bookField()->showsLineOf(eighth));

    // Escape leaves everything where it was.
    window = openChapters(w);
    ASSERT_NE(window, nullptr);
    QTest::keyClick(child<QListWidget>(window, "ChapterList"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(w->bookField()->selStart(), eighth);
}

TEST_F(NavigationTest, GoToChapterInABookWithoutHeadingsSaysSo) {
    openBook(numberedLines(300));
    w->bookField()->setSelection(500, 0);
    QDialog* window = openChapters(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(child<QLabel>(window, "ChapterNote")->text(), "This book has no chapter headings.");
    EXPECT_FALSE(child<QPushButton>(window, "ChapterGo")->isEnabled());
    child<QPushButton>(window, "ChapterCancel")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(w->bookField()->selStart(), 500);
}

TEST_F(NavigationTest, RememberSearchFarAwayThenReturn) {
    const QString book = numberedLines(300) + QStringLiteral("zebra\n") + numberedLines(300);
    openBook(book);
    const int caret = offsetOfLine(book, 40) + 3;
    w->bookField()->setSelection(caret, 0);
    w->readingView().setLastTopLine(37);
    w->readingView().setReadingPosition(11);

    click(child<ClickArea>(w, "Canvas1"));
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), QStringLiteral("Return to Place"));
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(255, 0, 0));
    EXPECT_EQ(child<ClickArea>(w, "Canvas1")->accessibleName(), QStringLiteral("Return to Place"));
    EXPECT_EQ(w->readingView().rememberedTopLine(), 37);
    EXPECT_EQ(w->readingView().rememberedCaret(), caret);

    type(QStringLiteral("zebra"));
    child<QPushButton>(w, "Find")->click();
    ASSERT_GT(w->bookField()->scrollPosition(), 250);
    w->readingView().setLastTopLine(500);
    w->setMode(WindowMode::BookReadToEnd);
    ASSERT_EQ(w->findController().currentHit(), 1);
    QSignalSpy told(&w->findController(), &navigation::FindController::hitsChanged);

    key(child<ClickArea>(w, "Canvas1"), Qt::Key_Space); // the keyboard works like a click
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), QStringLiteral("Remember Place"));
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(0, 0, 0));
    EXPECT_EQ(child<ClickArea>(w, "Canvas1")->accessibleName(), QStringLiteral("Remember Place"));
    EXPECT_EQ(w->bookField()->scrollPosition(), 37);
    EXPECT_EQ(w->readingView().topLine(), 37);
    EXPECT_EQ(w->readingView().lastTopLine(), 37);
    EXPECT_EQ(w->readingView().readingPosition(), caret);
    EXPECT_EQ(w->bookField()->selStart(), caret);
    EXPECT_EQ(w->bookField()->selLength(), 0);
    EXPECT_EQ(child<QLineEdit>(w, "FindString")->text(), QString());
    expectSearchDropped(told);
    EXPECT_FALSE(child<QPushButton>(w, "FindAgain")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "FindPrevious")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(w, "SearchGroupBox")->isEnabled());
}

TEST_F(NavigationTest, ReturnToPlaceDisablesTheSearchButtonsEvenWithAnEmptySearchField) {
    openBook(QStringLiteral("some text"));
    // An emptied search field and cleared hit fields: the handlers must still
    // leave Previous and Next disabled.
    type(QStringLiteral("x"));
    type(QString());
    w->togglePlace(0, 0);
    w->togglePlace(0, 0);
    EXPECT_FALSE(child<QPushButton>(w, "FindPrevious")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "FindAgain")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "Find")->isEnabled());
}

TEST_F(NavigationTest, TheToggleFollowsTheLabelColourAndIgnoresClicksWhileDisabled) {
    openBook(numberedLines(50));
    w->bookField()->setSelection(120, 0);

    child<QGroupBox>(w, "PlaceGroupBox")->setEnabled(false);
    click(child<ClickArea>(w, "Canvas1"));
    key(child<ClickArea>(w, "Canvas1"), Qt::Key_Return);
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), QStringLiteral("Remember Place"));
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(0, 0, 0));
    EXPECT_EQ(w->readingView().rememberedCaret(), 0);

    // Opening another book turns the label black while it may still read
    // "Return to Place": the next click remembers.
    child<QGroupBox>(w, "PlaceGroupBox")->setEnabled(true);
    click(child<ClickArea>(w, "Canvas1"));
    child<ColorLabel>(w, "BookMarkPlace")->setTextColor(Qt::black);
    w->bookField()->setSelection(200, 0);
    w->readingView().setReadingPosition(7);
    click(child<ClickArea>(w, "Canvas1"));
    EXPECT_EQ(w->readingView().rememberedCaret(), 200);
    EXPECT_EQ(w->readingView().readingPosition(), 7);
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), QStringLiteral("Return to Place"));

    // Remember does not enable Read to Me.
    child<ColorLabel>(w, "BookMarkPlace")->setTextColor(Qt::black);
    w->setMode(WindowMode::BookReadToEnd);
    EXPECT_TRUE(w->togglePlace(0, 0));
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_TRUE(child<ClickArea>(w, "Canvas1")->focusPolicy() & Qt::TabFocus);
}

// --- How the remembered-place label looks ---

// The darkest pixel of a control as drawn (its text, on a light background),
// as the sum of its red, green and blue.
int darkestPixel(QWidget* control) {
    const QImage image = control->grab().toImage();
    int darkest = 3 * 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    return darkest;
}

TEST_F(NavigationTest, TheRememberedPlaceLabelLooksDisabledWhileReading) {
    openBook(numberedLines(50));
    for (bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "Return to Place" : "Remember Place");
        if (remembered) click(child<ClickArea>(w, "Canvas1"));
        ASSERT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(),
                  remembered ? "Return to Place" : "Remember Place");
        const int usable = darkestPixel(child<ColorLabel>(w, "BookMarkPlace"));
        child<QPushButton>(w, "MySpeak")->click();
        ASSERT_FALSE(child<ColorLabel>(w, "BookMarkPlace")->isEnabled());
        const int reading = darkestPixel(child<ColorLabel>(w, "BookMarkPlace"));
        EXPECT_GT(reading, usable + 150) << "the label does not fade while reading";
        EXPECT_LT(reading, 3 * 255 - 150) << "the faded label is no longer legible";
        child<QPushButton>(w, "MyStop")->click();
        EXPECT_EQ(darkestPixel(child<ColorLabel>(w, "BookMarkPlace")), usable);
    }
}

// --- Font sizes ---

TEST_F(NavigationTest, FontSizeCommandsFollowTheLayoutTableWithOneCheckMark) {
    // A tall window on a tall screen has room for the field of every column.
    useScreen(QRect(0, 0, 1920, 1200));
    testsupport::writeFile(home->preferences(),
                           "#Window1Position 0,0,870,1100\n#TextFontSize 18\n#CurrentBook \n");
    openBook(numberedLines(300));
    const struct {
        int height;
        int size;
        int step;
        int fieldHeight;
    } cases[] = {
        {700, 10, 42, 508},  {700, 12, 33, 499}, {700, 14, 29, 497},
        {700, 16, 27, 491},  {700, 18, 23, 488}, {700, 24, 18, 508},
        {1100, 12, 60, 904}, {701, 18, 14, 299}, {0, 10, 25, 304},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.size));
        preferences.windowHeight = c.height;
        w->fontSizeItem(c.size)->trigger();
        // The table's step at most: no page moves further than the field
        // shows (the paging test holds it to that).
        EXPECT_LE(w->readingView().pageStep(), c.step);
        EXPECT_GE(w->readingView().pageStep(), 1);
        EXPECT_EQ(w->bookField()->height(), c.fieldHeight);
        EXPECT_EQ(preferences.textFontSize, c.size);
        EXPECT_EQ(w->bookField()->textSize(), c.size);
        int checked = 0;
        for (QAction* item : child<QMenu>(w, "BookFontSizeMenu")->actions())
            checked += item->isChecked();
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(w->fontSizeItem(c.size)->isChecked());
    }
}

// A line number means another place at another size. With the reading
// position off screen the text at the top stays at the top, the insertion
// point goes back to the reading position without moving the view, and
// paging goes on from the top line. The same size does the same.
TEST_F(NavigationTest, FontSizeCommandKeepsTheTopTextWhenTheReadingPositionIsOffScreen) {
    QString book;
    for (int i = 0; i < 200; ++i)
        book += QStringLiteral("Paragraph %1: ").arg(i) +
                QStringLiteral("many words in a row ").repeated(12) + QStringLiteral("\n\n");
    openBook(book);
    preferences.windowHeight = 700;
    for (int size : {24, 14, 14, 10}) {
        SCOPED_TRACE(size);
        w->readingView().setReadingPosition(int(book.indexOf(QStringLiteral("Paragraph 120:"))));
        w->readingView().setTopLine(3);
        w->bookField()->setSelection(5, 0);
        w->bookField()->setScrollPosition(3);
        const int topText = w->bookField()->lineStart(3);
        w->fontSizeItem(size)->trigger();
        EXPECT_EQ(w->bookField()->textSize(), size);
        EXPECT_EQ(w->bookField()->selStart(), w->readingView().readingPosition());
        const int top = w->bookField()->lineNumberOf(topText);
        EXPECT_EQ(w->bookField()->scrollPosition(), top);
        EXPECT_EQ(w->readingView().topLine(), top);
        child<QPushButton>(w, "PageDown")->click();
        EXPECT_EQ(w->bookField()->scrollPosition(), top + w->readingView().pageStep());
    }
}

// Paging from the keyboard at each size: a press moves the view by the page
// step, never past a line it has not shown whole; at the last page a press
// moves nothing and is not counted, so the next press back moves at once; Go
// to Page 1 shows the book's first line.
TEST_F(NavigationTest, PagingKeysMoveWhatTheViewShowsAtEverySize) {
    openTallWindow();
    openBook(numberedLines(400));
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->bookField()->setFocus();
    for (int size : {10, 12, 14, 16, 18, 24}) {
        SCOPED_TRACE(testing::Message() << size << " points");
        w->fontSizeItem(size)->trigger();
        press(Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(w->bookField()->scrollPosition(), 0);
        EXPECT_TRUE(showsWhole(*w->bookField(), 0));
        const int end = w->bookField()->verticalScrollBar()->maximum();
        const int step = w->readingView().pageStep();
        ASSERT_GT(step, 0);
        // Down to the last page.
        for (int guard = 0; guard < 100 && w->bookField()->scrollPosition() < end; ++guard) {
            const int top = w->bookField()->scrollPosition();
            const int last = lastWholeLine(*w->bookField());
            press(Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(w->bookField()->scrollPosition(), std::min(top + step, end));
            EXPECT_TRUE(showsWhole(*w->bookField(), last)) << "line " << last << " was never shown";
            EXPECT_EQ(w->readingView().topLine(), w->bookField()->scrollPosition());
        }
        ASSERT_EQ(w->bookField()->scrollPosition(), end);
        EXPECT_TRUE(showsWhole(*w->bookField(), 399));
        // Presses at the end are not counted.
        press(Qt::Key_PageDown, Qt::ControlModifier);
        press(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(w->bookField()->scrollPosition(), end);
        EXPECT_EQ(w->readingView().topLine(), end);
        press(Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(w->bookField()->scrollPosition(), end - step);
        EXPECT_TRUE(showsWhole(*w->bookField(), end)) << "line " << end << " left the view";
        // And at the top.
        press(Qt::Key_1, Qt::ControlModifier);
        press(Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(w->bookField()->scrollPosition(), 0);
        press(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(w->bookField()->scrollPosition(), step);
    }
}

// A new size keeps what the user reads in view: the reading position's line
// a quarter page below the top when it was on screen, else the text that was
// at the top. Counting the lines anew at a size where the book has fewer
// lines than the old top line's number must not carry the view to the end.
TEST_F(NavigationTest, ANewFontSizeKeepsThePlaceAtEverySize) {
    openTallWindow();
    const QString book = longParagraphs(1500);
    openBook(book);
    const int place = int(book.indexOf(QStringLiteral("Paragraph 1200:"))) + 40;
    w->readingView().setReadingPosition(place);
    w->bookField()->showPlace(place, w->readingView().pageStep() / 4);
    w->readingView().followView();
    settle();
    for (int size : {10, 12, 14, 16, 18, 24, 10, 18}) {
        SCOPED_TRACE(testing::Message() << size << " points, the place on screen");
        w->fontSizeItem(size)->trigger();
        settle();
        const int top = w->bookField()->scrollPosition();
        EXPECT_EQ(top, w->bookField()->lineNumberOf(place) - w->readingView().pageStep() / 4);
        EXPECT_LT(top, w->bookField()->verticalScrollBar()->maximum());
        EXPECT_EQ(w->bookField()->selStart(), place);
        EXPECT_EQ(w->readingView().topLine(), top);
    }
    // Paged away from the place: the text at the top stays at the top.
    for (int size : {24, 10, 14, 18}) {
        SCOPED_TRACE(testing::Message() << size << " points, paged away");
        for (int i = 0; i < 3; ++i)
            child<QPushButton>(w, "PageDown")->click();
        const int topText = w->bookField()->lineStart(w->bookField()->scrollPosition());
        w->fontSizeItem(size)->trigger();
        settle();
        const int top = w->bookField()->scrollPosition();
        EXPECT_EQ(w->bookField()->lineNumberOf(topText), top);
        EXPECT_EQ(w->readingView().topLine(), top);
        EXPECT_EQ(w->bookField()->selStart(), place);
        const int before = top;
        child<QPushButton>(w, "PageDown")->click();
        EXPECT_EQ(w->bookField()->scrollPosition(), before + w->readingView().pageStep());
    }
}

} // namespace
