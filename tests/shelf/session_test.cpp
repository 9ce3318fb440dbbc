// Start-up and closing of the main window as the user meets them: what the
// closing stores is what the next start shows.
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "prefs/preferences.h"
#include "shelf/bookshelf_window.h"
#include "shelf/save_book_window.h"
#include "shelf_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gmock/gmock.h>
#include <ostream>
#include <string>
#include <sys/stat.h>

using namespace testsupport;
using namespace shelftest;
using ::testing::ElementsAre;

class SessionTest : public ShelfTest {
protected:
    // Closes the window as the user and the program's end do (the close
    // runs Event_Close), lets it go as the application object does when the
    // program ends, then starts the program afresh on the same HOME;
    // betweenRuns is what happens to the files while no program runs.
    void restart(const std::function<void()>& betweenRuns = {}) {
        if (w) {
            ASSERT_TRUE(w->close()) << "the window refused to close";
            delete w;
            w = nullptr;
        }
        if (betweenRuns) betweenRuns();
        preferences = prefs::Preferences{};
        openWindow();
        w->show();
    }
    QList<QWidget*> readingControls() const {
        return {child<QPushButton>(w, "MySpeak"),      child<QGroupBox>(w, "PageGroupBox"),
                child<QGroupBox>(w, "PlaceGroupBox"),  child<ColorLabel>(w, "BookMarkPlace"),
                child<QGroupBox>(w, "SearchGroupBox"), child<QPushButton>(w, "Define")};
    }
};

TEST_F(SessionTest, AnEditedBookIsStoredOnCloseAndReopensAtItsPlace) {
    writeFile(shelfPath("Emma.txt"), shortLines(300));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t0\n"));
    writePrefs(QStringLiteral("Other.txt"));
    openWindow();
    w->show();
    ASSERT_TRUE(w->windowTitle().isEmpty()); // Other.txt is not on the shelf
    child<QPushButton>(w, "SelectBook")->click();
    BookshelfWindow* shelfWindow = BookshelfWindow::current();
    ASSERT_TRUE(shelfWindow);
    doubleClick(child<QListWidget>(shelfWindow, "MyBookNames"), 0);
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Emma"));

    w->bookField()->setSelection(0);
    w->bookField()->insertPlainText(QStringLiteral("EDITED "));
    w->bookField()->setSelection(1234 + 7); // on line 40
    ASSERT_TRUE(w->storeOnClosing());
    EXPECT_TRUE(readFile(shelfPath("Emma.txt")).startsWith(QStringLiteral("EDITED Line")));
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("42\t1241\n"));
    EXPECT_EQ(readFile(home->preferences()),
              QStringLiteral(
                  "#Window1Position 50,10,670,550\n#TextFontSize 18\n#CurrentBook Emma.txt\n"));

    restart();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_TRUE(w->bookField()->text().startsWith(QStringLiteral("EDITED Line")));
    EXPECT_EQ(w->bookField()->selStart(), 1241);
    // The caret's line 40, a quarter page below the top line; paging goes on
    // from that view.
    EXPECT_EQ(w->bookField()->scrollPosition(), 40 - w->readingView().pageStep() / 4);
    EXPECT_EQ(w->readingView().readingPosition(), 1241);
    EXPECT_EQ(w->readingView().lastReadingPosition(), 1241);
    EXPECT_EQ(w->readingView().lastTopLine(), w->bookField()->scrollPosition());
    EXPECT_EQ(w->readingView().topLine(), w->bookField()->scrollPosition());
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(Qt::black));
    for (QWidget* c : readingControls())
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(SessionTest, ClosingAtTheVeryStartWritesLineTwoAndOffsetZero) {
    writeFile(shelfPath("Emma.txt"), shortLines(50));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    w->bookField()->setSelection(0);
    ASSERT_TRUE(w->storeOnClosing());
    EXPECT_EQ(readFile(shelfPath("Emma-Pointers.txt")), QStringLiteral("2\t0\n"));
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), shortLines(50));
}

TEST_F(SessionTest, ClosingWithoutABookStoresNoBookAndKeepsTheCurrentBook) {
    writePrefs(QStringLiteral("Other.txt"));
    openWindow();
    ASSERT_TRUE(w->storeOnClosing());
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
    EXPECT_TRUE(readFile(home->preferences()).endsWith(QStringLiteral("#CurrentBook Other.txt\n")));
}

// A new book not yet named is not closed away without a question: Save
// opens the save window and keeps the program, Cancel keeps it as it is,
// Discard quits.
TEST_F(SessionTest, ClosingWithANewBookWithoutTitleAsksFirst) {
    writePrefs(QStringLiteral("Other.txt"));
    openWindow();
    w->show();
    const QString pasted = QStringLiteral("pasted text without a title");
    w->bookField()->setText(pasted);
    const QString prefsBefore = readFile(home->preferences());

    dialogs->answers = {platform::Button::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(SaveBookWindow::current());

    dialogs->answers = {platform::Button::Yes};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(SaveBookWindow::current());
    EXPECT_EQ(w->bookField()->text(), pasted);
    EXPECT_EQ(readFile(home->preferences()), prefsBefore);
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());

    dialogs->answers = {platform::Button::No};
    EXPECT_TRUE(w->close());
    ASSERT_EQ(dialogs->shown.size(), 3);
    for (const platform::MessageRequest& box : dialogs->shown)
        EXPECT_EQ(box.text, QStringLiteral("The new book has no title yet and is not on the "
                                           "bookshelf.  Do you want to save it first?"));
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
    EXPECT_TRUE(readFile(home->preferences()).endsWith(QStringLiteral("#CurrentBook Other.txt\n")));
}

// Get Book would sweep a new book without a title into the next one.
TEST_F(SessionTest, GetBookAsksBeforeANewBookWithoutTitleIsLost) {
    openWindow();
    const QString pasted = QStringLiteral("a new book, not yet named");
    w->bookField()->setText(pasted);
    dialogs->answers = {platform::Button::Cancel};
    child<QPushButton>(w, "GetBook")->click();
    EXPECT_EQ(w->bookField()->text(), pasted);
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
    EXPECT_EQ(dialogs->shown.size(), 1);

    dialogs->answers = {platform::Button::Yes};
    child<QPushButton>(w, "GetBook")->click();
    EXPECT_TRUE(SaveBookWindow::current());
    EXPECT_EQ(w->bookField()->text(), pasted);
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());

    dialogs->answers = {platform::Button::No, platform::Button::Cancel};
    child<QPushButton>(w, "GetBook")->click();
    ASSERT_EQ(dialogs->shown.size(), 4); // the question, then Get Book's own message
    EXPECT_TRUE(dialogs->shown[3].text.startsWith(QStringLiteral("I will take you to a web site")));
    EXPECT_EQ(w->bookField()->text(), pasted);
    EXPECT_TRUE(child<QPushButton>(w, "MakeBook")->isEnabled());
    // Discarded once, it is not asked about again; a change makes it new.
    child<QPushButton>(w, "GetBook")->click();
    EXPECT_EQ(dialogs->shown.size(), 5);
    w->bookField()->setText(pasted + QStringLiteral(", edited"));
    child<QPushButton>(w, "GetBook")->click();
    EXPECT_EQ(dialogs->shown.size(), 6);
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
}

TEST_F(SessionTest, ACurrentBookThatCannotBeReadIsToldAndKeptForNextTime) {
    const QString outside = home->path() + QStringLiteral("/thesis.txt");
    writeFile(outside, QStringLiteral("my thesis"));
    QDir().mkpath(home->bookshelf());
    QFile::link(outside, shelfPath("Thesis.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(shelfPath("Pipe.txt")).constData(), 0644), 0);
    const struct {
        const char* current;
        const char* message;
    } cases[] = {
        {"Thesis.txt", "The book \"Thesis\" could not be opened: it is a link to another file"},
        {"Pipe.txt", "The book \"Pipe\" could not be opened: it is not an ordinary file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        restart([&] {
            writePrefs(QString::fromUtf8(c.current));
            dialogs->shown.clear();
        });
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(w->windowTitle().isEmpty());
        EXPECT_TRUE(w->bookField()->text().isEmpty());
        ASSERT_TRUE(w->storeOnClosing());
        EXPECT_TRUE(readFile(home->preferences())
                        .endsWith(QStringLiteral("#CurrentBook %1\n").arg(c.current)));
    }
    EXPECT_EQ(readFile(outside), QStringLiteral("my thesis"));
    EXPECT_TRUE(QFileInfo(shelfPath("Thesis.txt")).isSymLink());
}

// Each open and close used to strip one more U+FEFF from such a book.
TEST_F(SessionTest, ABookBeginningWithU_FEFFSurvivesOpeningAndClosing) {
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray stored = mark + mark + "Chapter 1\n\nIt was a dark night.\n";
    writeBytes(shelfPath("Night.txt"), stored);
    writePrefs(QStringLiteral("Night.txt"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        restart();
        ASSERT_EQ(w->windowTitle(), QStringLiteral("Night"));
        EXPECT_EQ(w->bookField()->text(),
                  QChar(0xFEFF) + QStringLiteral("Chapter 1\n\nIt was a dark night.\n"));
        ASSERT_TRUE(w->storeOnClosing());
        EXPECT_EQ(readBytes(shelfPath("Night.txt")), stored);
    }
}

// A long book is read into the field and stored from it a stretch at a time:
// the bytes stored are those of the text on screen, whole, with line feeds
// for the CR LF ends the file came with, and letters of every length.
TEST_F(SessionTest, ALongBookIsStoredByteForByteAsItsText) {
    QByteArray stored;
    for (int p = 0; stored.size() < 400'000; ++p)
        stored += QStringLiteral("Chapter %1: été, \u6f22\u5b57, ").arg(p).toUtf8() +
                  QString::fromUcs4(U"\U0001F600 and a long line of words.\r\n\r\n").toUtf8();
    writeBytes(shelfPath("Long.txt"), stored);
    writePrefs(QStringLiteral("Long.txt"));
    openWindow();
    w->show();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Long"));
    QByteArray expected = stored;
    expected.replace("\r\n", "\n");
    EXPECT_EQ(w->bookField()->text().toUtf8(), expected);
    // Typed into near the end, then closed: the book is stored again.
    w->bookField()->setSelection(w->bookField()->textLength() - 3);
    w->bookField()->insertPlainText(QStringLiteral("!"));
    ASSERT_TRUE(w->storeOnClosing());
    expected.insert(expected.size() - 3, '!');
    EXPECT_EQ(readBytes(shelfPath("Long.txt")), expected);
}

TEST_F(SessionTest, ACurrentBookMissingFromTheShelfRestoresNothingSilently) {
    writeFile(home->documents() + QStringLiteral("/Secret.txt"),
              QStringLiteral("outside the shelf"));
    QDir(home->bookshelf()).mkpath(QStringLiteral("Folder.txt"));
    for (const QString& current : {QStringLiteral("Emma.txt"), QStringLiteral("../Secret.txt"),
                                   QStringLiteral("Folder.txt")}) {
        SCOPED_TRACE(current.toStdString());
        restart([&] { writePrefs(current); });
        EXPECT_TRUE(w->bookField()->text().isEmpty());
        EXPECT_TRUE(w->windowTitle().isEmpty());
        EXPECT_EQ(w->readingView().readingPosition(), 0);
        EXPECT_EQ(w->readingView().topLine(), 0);
        for (QWidget* c : readingControls())
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
        EXPECT_TRUE(dialogs->shown.isEmpty());
        EXPECT_EQ(preferences.currentBook, current);
    }
}

TEST_F(SessionTest, BookWithoutPointerFileOpensAtThePositionItCarries) {
    const QString text = QStringLiteral("12\t345\t") + shortLines(200);
    writeFile(shelfPath("Emma.txt"), text);
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    EXPECT_EQ(w->bookField()->text(), text);
    EXPECT_EQ(w->bookField()->selStart(), 345);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
}

TEST_F(SessionTest, APositionBeyondTheEndPutsTheCaretAtTheEnd) {
    writeFile(shelfPath("Emma.txt"), QStringLiteral("Short now."));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("900\t99999\n"));
    writePrefs(QStringLiteral("Emma.txt"));
    openWindow();
    EXPECT_EQ(w->bookField()->selStart(), 10);
    EXPECT_EQ(w->readingView().readingPosition(), 10);
    EXPECT_EQ(w->readingView().lastReadingPosition(), 10);
}

TEST_F(SessionTest, ABookNotInUtf8SurvivesARoundTrip) {
    writeBytes(shelfPath("Angler.txt"), QByteArray("The Compleat Angler \xb7 caf\xe9"));
    writePrefs(QStringLiteral("Angler.txt"));
    openWindow();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Angler"));
    EXPECT_EQ(w->bookField()->text(), QStringLiteral("The Compleat Angler · café"));
    ASSERT_TRUE(w->storeOnClosing());
    // Unchanged, the book is not written again: its bytes stay as they were
    // and read back as the same text.
    EXPECT_EQ(readBytes(shelfPath("Angler.txt")), QByteArray("The Compleat Angler \xb7 caf\xe9"));
    restart();
    EXPECT_EQ(w->bookField()->text(), QStringLiteral("The Compleat Angler · café"));
    // Once edited, it is stored in UTF-8.
    w->bookField()->setSelection(w->bookField()->textLength());
    w->bookField()->insertPlainText(QStringLiteral("!"));
    ASSERT_TRUE(w->storeOnClosing());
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

    EXPECT_FALSE(w->storeOnClosing()); // default answer: stay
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
    EXPECT_EQ(box.captions.value(platform::Button::Cancel), QStringLiteral("Stay"));
    EXPECT_EQ(box.defaultButton, platform::Button::Cancel);
    EXPECT_EQ(readFile(home->preferences()), prefsBefore);
    EXPECT_EQ(w->bookField()->text(), shortLines(50));

    // Quitting anyway loses the book's changes but still keeps the text size.
    w->fontSizeItem(14)->trigger();
    dialogs->answers = {platform::Button::Alternate};
    EXPECT_TRUE(w->storeOnClosing());
    EXPECT_EQ(dialogs->shown.size(), 2);
    EXPECT_EQ(readFile(home->preferences()),
              QStringLiteral(
                  "#Window1Position 50,10,670,550\n#TextFontSize 14\n#CurrentBook Emma.txt\n"));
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

// A folder in the way of the pointer file: the book's text can still be
// stored, but the reading place cannot. What the user is told depends on
// whether the text needed storing at all.
struct PointerInTheWayCase {
    const char* name;
    bool edited;           // the user typed into the book before closing
    QString text;          // the message box's text
    QString secondaryText; // what staying or quitting costs
    friend void PrintTo(const PointerInTheWayCase& c, std::ostream* os) { *os << c.name; }
};

class PointerInTheWayTest : public SessionTest,
                            public ::testing::WithParamInterface<PointerInTheWayCase> {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        writeFile(shelfPath("Emma.txt"), shortLines(50));
        writePrefs(QStringLiteral("Emma.txt"));
        openWindow();
        w->show();
        ASSERT_EQ(w->windowTitle(), QStringLiteral("Emma"));
        ASSERT_TRUE(QDir().mkpath(shelfPath("Emma-Pointers.txt")));
        if (GetParam().edited) {
            w->bookField()->setSelection(0);
            w->bookField()->insertPlainText(QStringLiteral("EDITED "));
        }
        w->bookField()->setSelection(lineStart(12));
    }
};

TEST_P(PointerInTheWayTest, ClosingTellsWhatCouldNotBeKeptAndLetsTheUserStayOrQuit) {
    const PointerInTheWayCase& c = GetParam();
    const QString prefsBefore = readFile(home->preferences());

    EXPECT_FALSE(w->close()); // default answer: stay
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(dialogs->shown.size(), 1);
    const platform::MessageRequest& box = dialogs->shown[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.secondaryText, c.secondaryText);
    EXPECT_EQ(box.icon, platform::Icon::Caution);
    EXPECT_THAT(box.buttons, ElementsAre(platform::Button::Alternate, platform::Button::Cancel));
    EXPECT_EQ(box.alternateCaption, QStringLiteral("Quit Anyway"));
    EXPECT_EQ(box.captions.value(platform::Button::Cancel), QStringLiteral("Stay"));
    EXPECT_EQ(box.defaultButton, platform::Button::Cancel);
    // Either way the book file holds the text as it was last stored: an
    // edited text is not stored beside a place that cannot be.
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), shortLines(50));
    EXPECT_TRUE(QFileInfo(shelfPath("Emma-Pointers.txt")).isDir());
    EXPECT_EQ(readFile(home->preferences()), prefsBefore);
    EXPECT_EQ(w->bookField()->text().startsWith(QStringLiteral("EDITED ")), c.edited);

    dialogs->answers = {platform::Button::Alternate};
    EXPECT_TRUE(w->close());
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_EQ(dialogs->shown[1].text, c.text);
    EXPECT_TRUE(readFile(home->preferences()).endsWith(QStringLiteral("#CurrentBook Emma.txt\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Closing, PointerInTheWayTest,
    ::testing::Values(
        PointerInTheWayCase{
            "UnchangedBookLosesOnlyItsPlace", false,
            QStringLiteral(
                "The reading place in \"Emma\" could not be kept in \"Emma-Pointers.txt\": "
                "it is a folder"),
            QStringLiteral("The book's text is saved.  Stay to keep your place on screen, or "
                           "quit without keeping it.")},
        PointerInTheWayCase{
            "EditedBookCannotBeSaved", true,
            QStringLiteral(
                "The book \"Emma\" could not be saved: \"Emma-Pointers.txt\" is a folder"),
            QStringLiteral("Stay to keep the text on screen, or quit and lose the changes.")}),
    [](const ::testing::TestParamInfo<PointerInTheWayCase>& info) {
        return std::string(info.param.name);
    });

// Select Book stores the book before it opens the shelf: a place that
// cannot be kept is told as such, and the book stays loaded.
TEST_P(PointerInTheWayTest, SelectBookTellsWhatCouldNotBeKeptAndStaysWithTheBook) {
    const PointerInTheWayCase& c = GetParam();
    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, c.text);
    EXPECT_THAT(dialogs->shown[0].buttons, ElementsAre(platform::Button::OK));
    EXPECT_EQ(BookshelfWindow::current(), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emma"));
    EXPECT_TRUE(child<QGroupBox>(w, "PageGroupBox")->isEnabled());
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), shortLines(50));
}

// Select Book on a long book whose lines above the place are still being
// numbered opens the shelf at once and writes the pointer file once the line
// is known: a place that cannot be kept then is told as such.
TEST_F(SessionTest, APlaceThatCannotBeKeptOnceItsLineIsKnownIsToldAsSuch) {
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    writeFile(shelfPath("War and Peace.txt"), readFile(path));
    ASSERT_TRUE(QDir().mkpath(shelfPath("War and Peace-Pointers.txt")));
    writePrefs(QStringLiteral("War and Peace.txt"));
    openWindow();
    w->show();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("War and Peace"));
    w->bookField()->setSelection(w->bookField()->textLength() * 4 / 5);

    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_TRUE(w->bookField()->lineNumbersWanted()) << "the line was known at once";
    EXPECT_TRUE(BookshelfWindow::current());
    EXPECT_TRUE(dialogs->shown.isEmpty());
    QElapsedTimer clock;
    clock.start();
    while (w->bookField()->lineNumbersWanted() && !clock.hasExpired(60'000))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text,
              QStringLiteral("The reading place in \"War and Peace\" could not be kept in \"War "
                             "and Peace-Pointers.txt\": it is a folder"));
    EXPECT_TRUE(QFileInfo(shelfPath("War and Peace-Pointers.txt")).isDir());
}
