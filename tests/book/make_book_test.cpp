/*
 * Tests the main window's Make Book and Get Book commands through the fake dialogs, desktop and
 * home folder of testsupport::MainWindowTest. Each test sets up the clipboard, the book field and
 * the title, queues the answers the fake dialogs will give, then calls makeBook() or clicks
 * GetBook. It then checks which message boxes were shown, what the field, title and clipboard
 * hold, which files reached the bookshelf, and whether the make-book flow has gone idle.
 * WaitWatcher observes the countdown window from outside through an application-wide event filter,
 * and expectBookMade() gathers the checks every successful make shares.
 */
#include "book/make_book_flow.h"
#include "book/wait_window.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "qstring_print.h"
#include "shelf/bookshelf_store.h"
#include "shelf/save_book_window.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::Button;
using platform::Icon;

namespace {

// The message texts are compared in full, so any change to the flow's wording must be made here as
// well.
const QString NoClipboardText = QStringLiteral(
    "First, load the clipboard with a book by clicking on the Get Book button or copying text "
    "from another source!");
const QString NotFoundText = QStringLiteral(
    "Header/Footer not found. Is it OK to continue to parse text or do you want to cancel?");
const QString SaveFirstText =
    QStringLiteral("You have a book loaded already.  Do you want to save it first?");

// A small e-text as the site serves it: byte-order mark, CR LF line ends.
QString etext() {
    return QString(QChar(0xFEFF)) +
           "Title: A Book\r\n\r\n*** START OF THE PROJECT GUTENBERG EBOOK A BOOK ***\r\n"
           "\r\nChapter One\r\n\r\nIt was a dark\r\nand  stormy night.\r\n\r\n"
           "*** END OF THE PROJECT GUTENBERG EBOOK A BOOK ***\r\nLicence text\r\n";
}
// The exact reflow of etext(): only the text between the START and END marker lines is kept, CR LF
// becomes LF, "dark\r\nand  stormy" becomes "dark and stormy" with the doubled space reduced to
// one, and the result ends in four line breaks.
const QString EtextBook = QStringLiteral(" Chapter One\n\nIt was a dark and stormy night.\n\n\n\n");

// Writes plain text only, which replaces any MIME data left on the system clipboard from before.
void setClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}
QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

// Watches the countdown window from outside: whether it was ever shown, and
// the count it showed each time it was painted.
class WaitWatcher : public QObject {
public:
    // Installed on qApp, the filter sees the events of every object, including the wait window's
    // children; the destructor removes it, so a watcher on a test's stack stops counting when that
    // test ends.
    WaitWatcher() { qApp->installEventFilter(this); }
    ~WaitWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;
    QStringList painted;

protected:
    // Objects are matched by objectName, so the window and its label must keep the names
    // WaitWindow and CountDown. The cast assumes CountDown is a QLabel. Returning false lets every
    // event through unchanged.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("WaitWindow")) ++shown;
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("CountDown"))
            painted.append(static_cast<QLabel*>(o)->text());
        return false;
    }
};

class MakeBookTest : public testsupport::MainWindowTest {
protected:
    // The base SetUp runs first, and the window is opened and shown before each test body.
    void SetUp() override {
        testsupport::MainWindowTest::SetUp();
        openWindow();
        w->show();
    }
    // A countdown window left open by a failing test is closed, and the clipboard is cleared, so
    // neither carries over into the next test.
    void TearDown() override {
        WaitWindow::closeWindow();
        QGuiApplication::clipboard()->clear();
        testsupport::MainWindowTest::TearDown();
    }
    // A non-empty title together with field text is what these tests treat as a loaded book, the
    // case in which the flow asks SaveFirstText.
    void loadBook(const QString& title, const QString& text) {
        w->setWindowTitle(title);
        w->bookField()->setText(text);
    }
    QString shelfFile(const QString& name) const { return home->bookshelf() + "/" + name; }
    // Puts a file where the bookshelf folder should be, so nothing can be stored.
    void breakBookshelf() {
        // A plain file then sits at the bookshelf's own path, so any attempt to store a book there
        // must fail.
        QDir(home->bookshelf()).removeRecursively();
        testsupport::writeFile(home->bookshelf(), "not a folder");
    }
    // The state after a successful make: the field holds the book, the title and clipboard are
    // empty, the flow holds no text and is idle, no countdown window remains, a Save Book window
    // is open, and the page and place controls are enabled.
    void expectBookMade(const QString& book) {
        EXPECT_EQ(w->bookField()->text(), book);
        EXPECT_TRUE(w->windowTitle().isEmpty());
        EXPECT_TRUE(clipboard().isEmpty());
        EXPECT_FALSE(w->makeBookFlow().lacksSiteMarkers());
        EXPECT_TRUE(w->makeBookFlow().textToReflow().isEmpty());
        EXPECT_TRUE(w->makeBookFlow().isIdle());
        EXPECT_EQ(WaitWindow::current(), nullptr);
        EXPECT_NE(SaveBookWindow::current(), nullptr);
        for (QWidget* c : {static_cast<QWidget*>(child<QPushButton>(w, "PageDown")),
                           static_cast<QWidget*>(child<QGroupBox>(w, "PageGroupBox")),
                           static_cast<QWidget*>(child<ColorLabel>(w, "BookMarkPlace")),
                           static_cast<QWidget*>(child<QGroupBox>(w, "PlaceGroupBox"))})
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }
};

// The clipboard also carries HTML, and the expected book shows that only its plain text is used.
TEST_F(MakeBookTest, PastedEtextBecomesAReflowedBookFromItsPlainText) {
    auto* mime = new QMimeData;
    mime->setText(etext());
    mime->setHtml("<html><body><b>Title</b> in markup</body></html>");
    QGuiApplication::clipboard()->setMimeData(mime);
    child<QPushButton>(w, "MakeBook")->setEnabled(true);

    w->makeBook();

    // No box is shown, because the markers are found and no book was loaded.
    EXPECT_TRUE(dialogs->shown.isEmpty());
    // The exact text: no carriage return or byte-order mark of the e-text's
    // is left in the book.
    expectBookMade(EtextBook);
}

// Each block is 41 characters long (18 + 1 + 20 + 2), so the body holds 400 × 41 = 16400
// characters between the markers.
TEST_F(MakeBookTest, CountdownIsPaintedWhileTheReflowRunsAndClosesAtTheEnd) {
    QString body;
    for (int i = 0; i < 400; ++i)
        body += "A line of the book\nand its second line.\n\n";
    setClipboard("*** START OF THE X ***\n" + body + "*** END OF THE X ***\n");
    WaitWatcher watcher;

    w->makeBook();

    // The countdown window is shown exactly once for the whole make.
    EXPECT_EQ(watcher.shown, 1);
    // Painted while the handler still ran: no event loop turned in between.
    // The empty label may be painted when the window first appears.
    watcher.painted.removeAll(QString());
    ASSERT_FALSE(watcher.painted.isEmpty());
    // The first count shown is the length of the text between the markers, 16400 here, not the
    // length of the whole clipboard.
    EXPECT_EQ(watcher.painted.first(), QString::number(body.size()));
    // Each later count is strictly lower than the one painted before it.
    for (qsizetype i = 1; i < watcher.painted.size(); ++i)
        EXPECT_LT(watcher.painted[i].toInt(), watcher.painted[i - 1].toInt());
    EXPECT_EQ(WaitWindow::current(), nullptr);
    QString book;
    for (int i = 0; i < 400; ++i)
        book += "A line of the book and its second line.\n\n";
    // Each two-line pair is joined with a space, and the book ends with two extra line breaks.
    EXPECT_EQ(w->bookField()->text(), book + "\n\n");
}

// A second showWindow() returns the window already open, so only one countdown window exists at a
// time.
TEST_F(MakeBookTest, WaitWindowHasItsLabels) {
    WaitWindow* wait = WaitWindow::showWindow(w);
    EXPECT_EQ(WaitWindow::showWindow(w), wait);
    // The window has a fixed size of 197 by 140, with equal minimum and maximum sizes, and no
    // frame.
    EXPECT_EQ(wait->size(), QSize(197, 140));
    EXPECT_EQ(wait->minimumSize(), wait->maximumSize());
    EXPECT_TRUE(wait->windowFlags() & Qt::FramelessWindowHint);
    const struct {
        QLabel* label;
        QString text;
        QRect geometry;
        Qt::Alignment horizontal;
    } labels[] = {
        {child<QLabel>(wait, "StaticText1"),
         "Please wait while the header, footer and extraneous characters are removed.",
         {20, 20, 157, 68},
         Qt::AlignHCenter},
        {child<QLabel>(wait, "StaticText2"), "Count Down:", {20, 100, 88, 20}, Qt::AlignLeft},
        {child<QLabel>(wait, "CountDown"), "", {113, 100, 64, 20}, Qt::AlignRight},
    };
    // The mask keeps only the horizontal alignment bits, so a label's vertical alignment is left
    // free.
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_EQ(l.label->geometry(), l.geometry);
        EXPECT_EQ(l.label->alignment() & Qt::AlignHorizontal_Mask, l.horizontal);
        EXPECT_TRUE(l.label->font().bold());
    }
    // setCount() shows the number in decimal on the CountDown label.
    wait->setCount(1234);
    EXPECT_EQ(child<QLabel>(wait, "CountDown")->text(), "1234");
    WaitWindow::closeWindow();
    EXPECT_EQ(WaitWindow::current(), nullptr);
}

// The selection covers "SEL", so pasting gives "keep one\ttwo\nend". With no markers, the whole
// field is reflowed, the tab is dropped, and "\n\n" is appended.
TEST_F(MakeBookTest, ClipboardIsInsertedAtTheInsertionPointIntoTheFieldsText) {
    w->bookField()->setText("keep SEL\nend");
    w->bookField()->setSelection(5, 3);
    setClipboard("one\ttwo");
    dialogs->answers = {Button::OK};

    w->makeBook();

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, NotFoundText);
    // No markers: the whole field is kept line by line.
    expectBookMade("keep onetwo\nend\n\n");
}

// A START line without an END line still counts as markers not found.
TEST_F(MakeBookTest, MarkersNotFoundOkReflowsTheWholePastedTextKeepingLines) {
    const QString pasted = "Head\n*** START OF X ***\nBody line\nsecond line\n";
    setClipboard(pasted);
    dialogs->answers = {Button::OK};

    w->makeBook();

    ASSERT_EQ(dialogs->shown.size(), 1);
    const platform::MessageRequest& box = dialogs->shown[0];
    EXPECT_EQ(box.text, NotFoundText);
    EXPECT_EQ(box.icon, Icon::Caution);
    EXPECT_EQ(box.buttons, (QList<Button>{Button::OK, Button::Cancel}));
    // Cancel is the default button, so a box dismissed without a choice keeps the pasted text from
    // being reflowed.
    EXPECT_EQ(box.defaultButton, Button::Cancel);
    expectBookMade(pasted + "\n\n");
}

// The controls and reading places are set beforehand so the test can show that Cancel resets every
// one of them.
TEST_F(MakeBookTest, MarkersNotFoundCancelGivesUp) {
    child<QPushButton>(w, "MakeBook")->setEnabled(true);
    child<QPushButton>(w, "MySpeak")->setEnabled(false);
    w->readingView().setReadingPosition(12);
    w->readingView().setTopLine(3);
    setClipboard("No markers in this text.\n");
    WaitWatcher watcher;
    dialogs->answers = {Button::Cancel};

    w->makeBook();

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(w->bookField()->text().isEmpty());
    // Nothing is left to read.
    EXPECT_EQ(w->mode(), WindowMode::NoBook);
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_EQ(w->readingView().readingPosition(), 0);
    EXPECT_EQ(w->readingView().topLine(), 0);
    EXPECT_TRUE(clipboard().isEmpty());
    // The countdown never appears, because the user gave up before any reflow started.
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_FALSE(w->makeBookFlow().lacksSiteMarkers());
    // The pasted text given up is not held on to either.
    EXPECT_TRUE(w->makeBookFlow().isIdle());
}

// The single queued answer, No, refuses to store the loaded book. The empty clipboard then brings
// up the second box, which has only OK.
TEST_F(MakeBookTest, EmptyClipboardPutsTheFieldBack) {
    loadBook("Old Book", "old text");
    QGuiApplication::clipboard()->clear();
    dialogs->answers = {Button::No};

    w->makeBook();

    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_EQ(dialogs->shown[1].text, NoClipboardText);
    EXPECT_EQ(dialogs->shown[1].buttons, QList<Button>{Button::OK});
    // The text comes back, but the book unloaded by the answer stays unloaded.
    EXPECT_EQ(w->bookField()->text(), "old text");
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_FALSE(QFile::exists(shelfFile("Old Book.txt")));
    // The field's text given back is not held a second time.
    EXPECT_TRUE(w->makeBookFlow().isIdle());
}

// The first make empties the clipboard, so the second make finds nothing to paste. With no title
// set, SaveFirstText is not asked, and the only box is NoClipboardText.
TEST_F(MakeBookTest, SecondMakeBookMeetsTheClipboardTheTrimmingEmptied) {
    setClipboard(etext());
    w->makeBook();
    ASSERT_EQ(w->bookField()->text(), EtextBook);
    ASSERT_NE(SaveBookWindow::current(), nullptr);

    w->makeBook();

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, NoClipboardText);
    EXPECT_EQ(w->bookField()->text(), EtextBook);
}

// Yes stores the old book and makes the new one, No makes without storing, and Cancel does
// neither.
TEST_F(MakeBookTest, LoadedBookIsStoredDroppedOrKeptByTheAnswer) {
    const struct {
        Button answer;
        bool stored;
        bool made;
    } cases[] = {
        {Button::Yes, true, true}, {Button::No, false, true}, {Button::Cancel, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The shown boxes and the bookshelf are reset on each pass so one case's files and dialogs
        // cannot satisfy the next.
        dialogs->shown.clear();
        QDir(home->bookshelf()).removeRecursively();
        QDir().mkpath(home->bookshelf());
        loadBook("Old Book", "old text\n\n");
        w->setMode(WindowMode::BookOpen);
        // The pointers file is written from these last-read places as top line, tab, position:
        // "4\t17\n".
        w->readingView().setLastTopLine(4);
        w->readingView().setLastReadingPosition(17);
        setClipboard(etext());
        dialogs->answers = {c.answer};

        w->makeBook();

        ASSERT_GE(dialogs->shown.size(), 1);
        const platform::MessageRequest& box = dialogs->shown[0];
        EXPECT_EQ(box.text, SaveFirstText);
        EXPECT_EQ(box.icon, Icon::Question);
        EXPECT_EQ(box.buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
        EXPECT_EQ(box.defaultButton, Button::Cancel);
        EXPECT_EQ(QFile::exists(shelfFile("Old Book.txt")), c.stored);
        if (c.stored) {
            EXPECT_EQ(testsupport::readFile(shelfFile("Old Book.txt")), "old text\n\n");
            EXPECT_EQ(testsupport::readFile(shelfFile("Old Book-Pointers.txt")), "4\t17\n");
        }
        if (c.made) {
            expectBookMade(EtextBook);
        } else {
            EXPECT_EQ(w->windowTitle(), "Old Book");
            EXPECT_EQ(w->bookField()->text(), "old text\n\n");
            // The kept book stays as usable as it was.
            EXPECT_EQ(w->mode(), WindowMode::BookOpen);
            EXPECT_TRUE(child<QGroupBox>(w, "PageGroupBox")->isEnabled());
            // On Cancel the clipboard is left untouched, so the user can still make the book
            // later.
            EXPECT_EQ(clipboard(), etext());
        }
    }
}

// Yes is answered, but the shelf cannot be written, so a second box reports the failure.
TEST_F(MakeBookTest, FailedStoreKeepsTheLoadedBookAndSaysWhy) {
    breakBookshelf();
    loadBook("Old Book", "old text");
    setClipboard(etext());
    dialogs->answers = {Button::Yes};

    w->makeBook();

    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown[1].text.startsWith("The book \"Old Book\" could not be saved: "));
    // The failure message carries a reason after the fixed prefix.
    EXPECT_GT(dialogs->shown[1].text.size(),
              QString("The book \"Old Book\" could not be saved: ").size());
    EXPECT_EQ(w->windowTitle(), "Old Book");
    EXPECT_EQ(w->bookField()->text(), "old text");
    // The make does not go on: the old book and the clipboard both stay as they were.
    EXPECT_EQ(clipboard(), etext());
}

class GetBookTest : public MakeBookTest {};

const QString GetBookText = QStringLiteral(
    "I will take you to a web site with free books.  Find an interesting book available in plain "
    "text format, us-ascii encoding, and no compression. Click on that link and copy the entire "
    "text. Then, click on the large Parlavox field and click on the 'Make Book' button.\n\n"
    "User assumes responsibility for meeting copyright laws!");

// The old book is stored whichever answer is given. Both answers also unload it, enable MakeBook
// and disable the reading controls; only OK opens the site.
TEST_F(GetBookTest, StoresTheLoadedBookAndOffersTheSite) {
    for (Button answer : {Button::OK, Button::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        dialogs->shown.clear();
        desktop->opened.clear();
        loadBook("Old Book", "old text\n\n");
        // Unlike the Make Book case, the pointers come from the current top line and reading
        // position, giving "6\t42\n".
        w->readingView().setTopLine(6);
        w->readingView().setReadingPosition(42);
        child<QPushButton>(w, "MakeBook")->setEnabled(false);
        for (QWidget* c : std::initializer_list<QWidget*>{
                 child<QGroupBox>(w, "PlaceGroupBox"), child<ColorLabel>(w, "BookMarkPlace"),
                 child<QGroupBox>(w, "SearchGroupBox"), child<QGroupBox>(w, "PageGroupBox"),
                 child<QPushButton>(w, "MySpeak"), child<QPushButton>(w, "Define")})
            c->setEnabled(true);
        dialogs->answers = {answer};

        child<QPushButton>(w, "GetBook")->click();

        ASSERT_EQ(dialogs->shown.size(), 1);
        const platform::MessageRequest& box = dialogs->shown[0];
        EXPECT_EQ(box.text, GetBookText);
        EXPECT_EQ(box.icon, Icon::Caution);
        EXPECT_EQ(box.buttons, (QList<Button>{Button::OK, Button::Cancel}));
        EXPECT_EQ(box.defaultButton, Button::Cancel);
        EXPECT_EQ(testsupport::readFile(shelfFile("Old Book.txt")), "old text\n\n");
        EXPECT_EQ(testsupport::readFile(shelfFile("Old Book-Pointers.txt")), "6\t42\n");
        EXPECT_TRUE(w->windowTitle().isEmpty());
        EXPECT_TRUE(w->bookField()->text().isEmpty());
        EXPECT_TRUE(child<QPushButton>(w, "MakeBook")->isEnabled());
        EXPECT_EQ(w->readingView().readingPosition(), 0);
        EXPECT_EQ(w->readingView().topLine(), 0);
        for (QWidget* c : std::initializer_list<QWidget*>{
                 child<QGroupBox>(w, "PlaceGroupBox"), child<ColorLabel>(w, "BookMarkPlace"),
                 child<QGroupBox>(w, "SearchGroupBox"), child<QGroupBox>(w, "PageGroupBox"),
                 child<QPushButton>(w, "MySpeak"), child<QPushButton>(w, "Define")})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        if (answer == Button::OK)
            EXPECT_EQ(desktop->opened, QList<QUrl>{QUrl("https://www.gutenberg.org/")});
        else
            EXPECT_TRUE(desktop->opened.isEmpty());
    }
}

// Field text without a title: two boxes appear, nothing is stored, and the text stays, while the
// caret, scroll and reading places all return to 0.
TEST_F(GetBookTest, WithoutABookLoadedStoresNothingAndKeepsTheText) {
    w->bookField()->setText("some pasted notes");
    w->readingView().setReadingPosition(5);
    w->readingView().setTopLine(2);

    // Text without a title is no book: Get Book goes on once the user
    // chooses to discard it.
    dialogs->answers = {platform::Button::No};
    child<QPushButton>(w, "GetBook")->click();

    EXPECT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(QDir(home->bookshelf()).isEmpty());
    EXPECT_EQ(w->bookField()->text(), "some pasted notes");
    EXPECT_EQ(w->bookField()->selStart(), 0);
    EXPECT_EQ(w->bookField()->scrollPosition(), 0);
    EXPECT_EQ(w->readingView().readingPosition(), 0);
    EXPECT_EQ(w->readingView().topLine(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "MakeBook")->isEnabled());
    EXPECT_TRUE(desktop->opened.isEmpty());
}

// No browser takes the address: the user is told so and can copy it.
TEST_F(GetBookTest, WithoutABrowserTheAddressIsShownAndCanBeCopied) {
    const QString site = QStringLiteral("https://www.gutenberg.org/");
    // The fake desktop reports that the address could not be opened. The first answer accepts the
    // Get Book offer, and the second answers the failure box.
    desktop->opens = false;
    for (Button second : {Button::OK, Button::Alternate}) {
        SCOPED_TRACE(static_cast<int>(second));
        dialogs->shown.clear();
        desktop->opened.clear();
        setClipboard(QStringLiteral("before"));
        dialogs->answers = {Button::OK, second};

        child<QPushButton>(w, "GetBook")->click();

        EXPECT_EQ(desktop->opened, QList<QUrl>{QUrl(site)});
        ASSERT_EQ(dialogs->shown.size(), 2);
        const platform::MessageRequest& box = dialogs->shown[1];
        EXPECT_EQ(box.text, QStringLiteral(
                                "Your web browser could not be opened. To go on, open this address "
                                "in a web browser:\n\n") +
                                site);
        EXPECT_TRUE(box.selectableText);
        EXPECT_EQ(box.buttons, (QList<Button>{Button::OK, Button::Alternate}));
        EXPECT_EQ(box.alternateCaption, QStringLiteral("Copy Address"));
        // Only Copy Address, the Alternate button, replaces the clipboard's text with the address.
        EXPECT_EQ(clipboard(), second == Button::Alternate ? site : QStringLiteral("before"));
        EXPECT_TRUE(child<QPushButton>(w, "MakeBook")->isEnabled());
    }
}

// No answers are queued; the only box shown is the store failure, so the Get Book offer never
// appears.
TEST_F(GetBookTest, FailedStoreKeepsTheLoadedBook) {
    breakBookshelf();
    loadBook("Old Book", "old text");
    w->setMode(WindowMode::BookReadToEnd);

    child<QPushButton>(w, "GetBook")->click();

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith("The book \"Old Book\" could not be saved: "));
    EXPECT_EQ(w->windowTitle(), "Old Book");
    EXPECT_EQ(w->bookField()->text(), "old text");
    // The window goes on as it was.
    EXPECT_EQ(w->mode(), WindowMode::BookReadToEnd);
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Define")->isEnabled());
    EXPECT_TRUE(desktop->opened.isEmpty());
}

} // namespace
