// Make Book from File: the menu item, files dropped on the window, several
// files one after another, refused files, and input held back while a book
// is made.
#include "book/wait_window.h"
#include "main_window/main_window.h"
#include "platform/file_dialogs.h"
#include "qstring_print.h"
#include "shelf/bookshelf_window.h"
#include "shelf/save_book_window.h"
#include "speech/read_aloud.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using platform::Button;

namespace {

// The exact questions the window asks: the first when a book is already loaded, the second when a
// file has no Gutenberg header or footer.
const QString SaveFirstText =
    QStringLiteral("You have a book loaded already.  Do you want to save it first?");
const QString NotFoundText = QStringLiteral(
    "Header/Footer not found. Is it OK to continue to parse text or do you want to cancel?");

// The e-text as a browser copies it: UTF-8, or Latin-1 where the file is not
// valid UTF-8. Decoded here on its own, not by the program's file reading.
QString copiedText(const QString& path) {
    // The whole file is decoded in one call, so hasError covers all of it. On any error the whole
    // file is read as Latin-1 instead, never a mix of the two.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // An unreadable or missing file gives empty bytes, which the tests take as no book made.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

SaveBookWindow* openSaveWindow() {
    // A save window that exists but is hidden counts as none.
    SaveBookWindow* save = SaveBookWindow::current();
    return save && save->isVisible() ? save : nullptr;
}

// Lets queued work run until the save window shows, or gives up after a
// while (a failing test must not hang).
SaveBookWindow* waitForSaveWindow(int ms = 60000) {
    // Each pass handles events for at most 20 ms; the default deadline is one minute.
    QDeadlineTimer deadline(ms);
    while (!openSaveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return openSaveWindow();
}

// Five rounds, each handling pending events and then delivering DeferredDelete events, so objects
// queued with deleteLater are deleted. Work queued by one round gets to run in the next.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Drags files over a widget and drops them there, as a file manager does.
bool dropFiles(QWidget* target, const QStringList& paths) {
    // The mime data carries both the file URLs and the paths as text, so a field that takes text
    // drops could swallow it; a later check on the find field catches that.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    mime.setUrls(urls);
    mime.setText(paths.join('\n'));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag, as with a real drag in Qt, where no move or drop follows.
    if (!enter.isAccepted()) return false;
    // The rest of the drag goes where Qt sends it: to the first widget from
    // the target up that takes drops.
    QWidget* receiver = target;
    // Climbs to the first widget that accepts drops, stopping at the window even if the window
    // does not.
    while (!receiver->acceptDrops() && !receiver->isWindow())
        receiver = receiver->parentWidget();
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    // The result is whether the drop itself was accepted, not the enter.
    return drop.isAccepted();
}

// Fixture with the main window shown and a scripted file dialog. files->choices gives what each
// dialog returns, and files->shown records the dialogs' titles. dialogs, from the base fixture,
// answers message boxes from its queued answers and records each shown text and its buttons.
class FromFileTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        testsupport::MainWindowTest::SetUp();
        files = std::make_shared<platform::ScriptedFileDialogs>();
        surroundings->system.fileDialogs = files;
        openWindow();
        w->show();
    }
    void TearDown() override {
        // The wait window is closed through a static call and the application-wide clipboard is
        // cleared, so neither carries into the next test.
        WaitWindow::closeWindow();
        QGuiApplication::clipboard()->clear();
        testsupport::MainWindowTest::TearDown();
    }
    QAction* menuItem() const {
        return child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>("FileMakeBookFromFile");
    }
    // Chooses the files in the dialog of File > Make Book from File…, reached
    // by its shortcut as a user would.
    void chooseInDialog(const QStringList& paths) {
        // One choice per dialog shown, each a list of files. The window is made active first,
        // because Qt fires a window shortcut only in the active window.
        files->choices = {paths};
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
    }
    // Names the book in the open save window and presses Save Book File.
    void saveAs(SaveBookWindow* save, const QString& title) {
        child<QLineEdit>(save, "MyBookTitle")->setText(title);
        child<QPushButton>(save, "SaveBook")->click();
        settle();
    }
    // The book the clipboard road makes of a text: Get Book, copy, Make
    // Book, Save Book File under title. Returns the stored book file.
    QByteArray viaClipboard(const QString& text, const QString& title) {
        child<QPushButton>(w, "GetBook")->click();
        QGuiApplication::clipboard()->setText(text);
        child<QPushButton>(w, "MakeBook")->click();
        // If the save window does not open, empty bytes come back and the caller's assertion
        // fails.
        SaveBookWindow* save = openSaveWindow();
        if (!save) return {};
        saveAs(save, title);
        return fileBytes(shelfFile(title + ".txt"));
    }
    QString shelfFile(const QString& name) const { return home->bookshelf() + "/" + name; }

    std::shared_ptr<platform::ScriptedFileDialogs> files;
};

// Every way into the window, with the e-texts as they are downloaded: UTF-8
// with a byte-order mark and CR LF, and the older ISO-8859-1 files.
enum class Way { Menu, DropOnBook, DropOnButtons, DropOnFindField };
// Each road pairs a way in with a corpus e-text and the title its header must yield. The drop
// targets are the book field's viewport, the group box around the buttons and the find field.
struct Road {
    Way way;
    const char* file;
    const char* title;
};

// Runs the same test once for each entry of Roads.
class FromFileRoads : public FromFileTest, public ::testing::WithParamInterface<Road> {};

// The clipboard road's book, made from text decoded on its own, is the reference. The message
// record is then cleared, and No is queued for the save-first question asked because that book is
// still loaded. The clipboard is set to text that the file road must leave alone.
TEST_P(FromFileRoads, MakesTheSameBookAsTheClipboardWithItsOwnTitle) {
    PV_REQUIRE_CORPUS(path, GetParam().file);
    const QByteArray clipboardBook = viaClipboard(copiedText(path), "Clipboard Copy");
    ASSERT_FALSE(clipboardBook.isEmpty()) << "the clipboard road made no book";
    dialogs->shown.clear();
    dialogs->answers = {Button::No};
    QGuiApplication::clipboard()->setText("the user's own clipboard");

    switch (GetParam().way) {
    case Way::Menu:
        chooseInDialog({path});
        break;
    case Way::DropOnBook:
        ASSERT_TRUE(dropFiles(w->bookField()->viewport(), {path}));
        break;
    case Way::DropOnButtons:
        ASSERT_TRUE(dropFiles(child<QGroupBox>(w, "GroupBox2"), {path}));
        break;
    case Way::DropOnFindField:
        ASSERT_TRUE(dropFiles(child<QLineEdit>(w, "FindString"), {path}));
        break;
    }
    SaveBookWindow* save = waitForSaveWindow();
    ASSERT_NE(save, nullptr) << "the save window did not open";
    // The file dialog shows only on the menu road, and every road asks exactly the one save-first
    // question.
    EXPECT_EQ(files->shown.size(), GetParam().way == Way::Menu ? 1 : 0);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, SaveFirstText);

    // Offered, selected, ready for Return.
    EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->text(), GetParam().title);
    // The whole offered title is selected, so typing replaces it, and Save Book is the default
    // button, so Return saves.
    EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->selectedText(), GetParam().title);
    EXPECT_TRUE(child<QPushButton>(save, "SaveBook")->isDefault());
    EXPECT_TRUE(child<QLineEdit>(w, "FindString")->text().isEmpty())
        << "the drop was taken as text";
    QTest::keyClick(child<QLineEdit>(save, "MyBookTitle"), Qt::Key_Return);
    settle();

    EXPECT_EQ(w->windowTitle(), GetParam().title);
    const QByteArray fileBook = fileBytes(shelfFile(QString(GetParam().title) + ".txt"));
    // Sizes are compared first so a mismatch reports both. The byte comparison is a bare true or
    // false, so a failure prints only the message rather than two whole books.
    EXPECT_EQ(fileBook.size(), clipboardBook.size());
    EXPECT_TRUE(fileBook == clipboardBook) << "the two roads made different books";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own clipboard");
}

// The ways must be listed in the same order as in roadName's table of names.
const Road Roads[] = {
    {Way::Menu, "pg1342-pride-and-prejudice.txt", "Pride and Prejudice"},
    {Way::Menu, "pg9198-the-complete-angler.txt", "The Complete Angler, 1653"},
    {Way::DropOnBook, "pg1342-pride-and-prejudice.txt", "Pride and Prejudice"},
    {Way::DropOnBook, "pg9198-the-complete-angler.txt", "The Complete Angler, 1653"},
    {Way::DropOnButtons, "pg44157-entre-nous.txt",
     "Entre Nous Lectures Françaises à l'usage des ecoles primaires - I"},
    {Way::DropOnFindField, "pg2600-war-and-peace.txt", "War and Peace"},
};

// Builds the test name from the way and the file name up to its first hyphen, e.g. Menu_pg1342.
// Each way and prefix pair in Roads is distinct, as gtest needs unique names.
std::string roadName(const ::testing::TestParamInfo<Road>& info) {
    const char* ways[] = {"Menu", "DropOnBook", "DropOnButtons", "DropOnFindField"};
    return std::string(ways[int(info.param.way)]) + "_" +
           QString::fromLatin1(info.param.file).section(u'-', 0, 0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, FromFileRoads, ::testing::ValuesIn(Roads), roadName);

TEST_F(FromFileTest, MenuItemSitsInTheFileMenuWithItsShortcut) {
    QAction* item = menuItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral(u"Make Book from File\u2026"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    auto* fileMenu = child<QMenuBar>(w, "Win1MenuBar")->findChild<QMenu*>("FileMenu");
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_TRUE(fileMenu->actions().contains(item));

    // Cancelling the dialog changes nothing.
    w->bookField()->setText("notes");
    // No choice is scripted, so the dialog returns nothing, as when cancelled. Only its title is
    // recorded, and the book, the save window and the message record stay untouched.
    item->trigger();
    settle();
    EXPECT_EQ(files->shown, QStringList{"Make Book from File"});
    EXPECT_EQ(openSaveWindow(), nullptr);
    EXPECT_EQ(w->bookField()->text(), "notes");
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(FromFileTest, RefusedFileLeavesTheLoadedBookAndTheClipboardAlone) {
    // Three refused files in one choice, one of them 64 MiB plus one byte. Each gets its own
    // message with only an OK button, in the order chosen. None of them touches the window title,
    // the loaded book, the search group's enabled state or the clipboard.
    QTemporaryDir dir;
    const QString binary = dir.filePath("picture.txt");
    testsupport::writeFile(binary, QString(QChar(0)) + "PNG");
    const QString epub = dir.filePath("book.epub");
    {
        QFile f(epub);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("PK\x03\x04", 4) + QByteArray("mimetypeapplication/epub+zip"));
    }
    const QString huge = dir.filePath("huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(64) * 1024 * 1024 + 1));
    }
    w->setWindowTitle("Old Book");
    w->bookField()->setText("old text");
    child<QGroupBox>(w, "SearchGroupBox")->setEnabled(true);
    QGuiApplication::clipboard()->setText("kept");

    chooseInDialog({binary, epub, huge});
    settle();

    ASSERT_EQ(dialogs->shown.size(), 3);
    EXPECT_EQ(dialogs->shown[0].text, "The file \"picture.txt\" is not plain text. Choose the "
                                      "plain-text (.txt) file of an e-book.");
    EXPECT_EQ(dialogs->shown[0].buttons, QList<Button>{Button::OK});
    EXPECT_EQ(dialogs->shown[1].text,
              "The file \"book.epub\" is a compressed archive (EPUB or ZIP), not plain text. "
              "Choose the plain-text (.txt) file of an e-book.");
    EXPECT_EQ(dialogs->shown[2].text,
              "The file \"huge.txt\" is too large for a book: it holds 65 MB, and the limit is 64 "
              "MB.");
    EXPECT_EQ(w->windowTitle(), "Old Book");
    EXPECT_EQ(w->bookField()->text(), "old text");
    EXPECT_TRUE(child<QGroupBox>(w, "SearchGroupBox")->isEnabled());
    EXPECT_EQ(openSaveWindow(), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

// A book made but not yet named is not swept away by a file: the user is
// asked first, and Cancel keeps it and ends the files still waiting.
TEST_F(FromFileTest, AsksBeforeAFileReplacesANewBookWithoutTitle) {
    // The same file is chosen twice. Answering Cancel keeps the unsaved text and drops the second
    // copy too, so exactly one question is asked.
    QTemporaryDir dir;
    const QString etext = dir.filePath("tiny.txt");
    testsupport::writeFile(etext,
                           "*** START OF A TINY BOOK ***\nWords.\n*** END OF A TINY BOOK ***\n");
    const QString unsaved = QStringLiteral("a new book, not yet named");
    w->bookField()->setText(unsaved);
    dialogs->answers = {Button::Cancel};

    chooseInDialog({etext, etext});
    settle();

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text,
              QStringLiteral("The new book has no title yet and is not on "
                             "the bookshelf.  Do you want to save it first?"));
    EXPECT_EQ(w->bookField()->text(), unsaved);
    EXPECT_EQ(openSaveWindow(), nullptr);
}

TEST_F(FromFileTest, SeveralDroppedFilesAreMadeOneAfterAnother) {
    QTemporaryDir dir;
    // Writes an e-text with a Title: line and start and end markers around body, in CR LF, with a
    // licence line after the end.
    auto etext = [&](const QString& name, const QString& title, const QString& body) {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, "Title: " + title + "\r\n\r\n*** START OF THE BOOK ***\r\n" +
                                         body + "*** END OF THE BOOK ***\r\nLicence\r\n");
        return path;
    };
    const QString first = etext("one.txt", "First", "One\r\nline.\r\n");
    const QString bad = dir.filePath("bad.txt");
    testsupport::writeFile(bad, QString(QChar(0)));
    const QString second = etext("two.txt", "Second", "Two\r\nlines.\r\n");
    // OK to the refusal of the bad file, Yes to storing the first book.
    dialogs->answers = {Button::OK, Button::Yes};

    // The first file comes to an empty book field, so no save-first question is asked for it. The
    // queued answers are used in the order the messages come.
    ASSERT_TRUE(dropFiles(w->bookField()->viewport(), {first, bad, second}));
    SaveBookWindow* save = waitForSaveWindow();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->text(), "First");
    // Reflowing joins a paragraph's lines with a space and ends it with a space and a blank line:
    // "One\r\nline.\r\n" becomes "One line. \n\n".
    EXPECT_EQ(w->bookField()->text(), "One line. \n\n");
    // The next file waits while this book is being named.
    settle();
    // No message appears while the save window is open, so the bad file and the second file wait
    // until the first book is saved.
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_EQ(w->bookField()->text(), "One line. \n\n");
    child<QPushButton>(save, "SaveBook")->click();
    settle();

    save = waitForSaveWindow();
    ASSERT_NE(save, nullptr);
    // After the save, the bad file's refusal comes first and then the question for the second
    // file, in the order dropped.
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith("The file \"bad.txt\" is not plain text."));
    EXPECT_EQ(dialogs->shown[1].text, SaveFirstText);
    EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->text(), "Second");
    EXPECT_EQ(w->bookField()->text(), "Two lines. \n\n");
    child<QPushButton>(save, "SaveBook")->click();
    settle();

    // Both books are stored under their own titles, and the window ends named after the last.
    EXPECT_EQ(testsupport::readFile(shelfFile("First.txt")), "One line. \n\n");
    EXPECT_EQ(testsupport::readFile(shelfFile("Second.txt")), "Two lines. \n\n");
    EXPECT_EQ(w->windowTitle(), "Second");
}

TEST_F(FromFileTest, KeepingTheLoadedBookEndsTheFilesStillWaiting) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    testsupport::writeFile(a, "*** START OF A ***\nA\n*** END OF A ***\n");
    testsupport::writeFile(b, "*** START OF B ***\nB\n*** END OF B ***\n");
    w->setWindowTitle("Old Book");
    w->bookField()->setText("old text");
    // Cancel to the save-first question keeps the old book and ends b's wait, so no second
    // question comes.
    dialogs->answers = {Button::Cancel};

    chooseInDialog({a, b});
    settle();

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, SaveFirstText);
    EXPECT_EQ(w->windowTitle(), "Old Book");
    EXPECT_EQ(w->bookField()->text(), "old text");
    EXPECT_EQ(openSaveWindow(), nullptr);
}

TEST_F(FromFileTest, TextWithoutMarkersGoesThroughTheSameQuestion) {
    QTemporaryDir dir;
    const QString notes = dir.filePath("My Notes.txt");
    testsupport::writeFile(notes, "Line one\r\nline two\r\n");
    // Two passes over one file. Cancel leaves the field empty, so the OK pass is not asked to save
    // first and sees only the header question. Without markers the lines are not joined: "Line
    // one\r\nline two\r\n" becomes "Line one\nline two\n\n\n". The title is the file name less
    // .txt.
    for (Button answer : {Button::Cancel, Button::OK}) {
        SCOPED_TRACE(static_cast<int>(answer));
        dialogs->shown.clear();
        dialogs->answers = {answer};
        chooseInDialog({notes});
        settle();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].text, NotFoundText);
        if (answer == Button::Cancel) {
            EXPECT_EQ(openSaveWindow(), nullptr);
            EXPECT_TRUE(w->bookField()->text().isEmpty());
        } else {
            SaveBookWindow* save = waitForSaveWindow();
            ASSERT_NE(save, nullptr);
            EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->text(), "My Notes");
            EXPECT_EQ(w->bookField()->text(), "Line one\nline two\n\n\n");
        }
    }
}

// A drag of text only, an empty list of files and a web address are all refused by the window.
// dropFiles returns false for the empty list because its enter is refused. Such drags are left to
// the fields that take text.
TEST_F(FromFileTest, DragsThatCarryNoFilesAreLeftToTheFields) {
    QMimeData mime;
    mime.setText("moved words");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QMimeData web;
    web.setUrls({QUrl("https://www.gutenberg.org/ebooks/1342.txt.utf-8")});
    EXPECT_FALSE(dropFiles(w, {})) << "an empty list of files was taken";
    QDragEnterEvent remote(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &remote);
    EXPECT_FALSE(remote.isAccepted());
}

// Watches the countdown: the counts it painted, and clicks and keys posted to
// the main window while it counted, as a user clicks on a window that is
// busy.
class BusyUser : public QObject {
public:
    // Filters every event of the application from construction until destruction, so the watch
    // lasts exactly the test's scope.
    explicit BusyUser(MainWindow* w) : w_(w) { qApp->installEventFilter(this); }
    ~BusyUser() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || o->objectName() != QLatin1String("CountDown"))
            return false;
        // The object named CountDown is taken to be a QLabel; paints with no text are ignored.
        const QString count = static_cast<QLabel*>(o)->text();
        if (count.isEmpty()) return false;
        painted.append(count);
        // On the first count painted, a click on Select Book and an x for the book field are
        // posted, queued as input arriving while the window is busy.
        if (painted.size() == 1) {
            const QPointF at = QRectF(child<QPushButton>(w_, "SelectBook")->rect()).center();
            const QPointF global = child<QPushButton>(w_, "SelectBook")->mapToGlobal(at);
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    child<QPushButton>(w_, "SelectBook"),
                    new QMouseEvent(t, at, global, Qt::LeftButton,
                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
            QCoreApplication::postEvent(
                w_->bookField()->viewport(),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        }
        // Returns false so every event still reaches its object.
        return false;
    }

private:
    MainWindow* w_;
};

// The body is 3000 copies of a 41-character paragraph, 123000 characters, and that is the first
// count painted; the last must be 0. A click on Select Book would show the bookshelf window, so
// its absence shows that the posted click was dropped.
TEST_F(FromFileTest, CountdownEndsAtZeroAndClicksMadeMeanwhileDoNotRun) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    QString body;
    for (int i = 0; i < 3000; ++i)
        body += "A line of the book\nand its second line.\n\n";
    testsupport::writeFile(path, "*** START OF THE X ***\n" + body + "*** END OF THE X ***\n");
    BusyUser user(w);

    chooseInDialog({path});
    SaveBookWindow* save = waitForSaveWindow();
    ASSERT_NE(save, nullptr);
    settle();

    ASSERT_FALSE(user.painted.isEmpty());
    EXPECT_EQ(user.painted.first(), QString::number(body.size()));
    EXPECT_EQ(user.painted.last(), "0");
    EXPECT_EQ(BookshelfWindow::current(), nullptr) << "a click made during the countdown ran later";
    EXPECT_TRUE(openSaveWindow());
    EXPECT_FALSE(w->bookField()->text().contains(u'x')) << "a key typed during the countdown ran";
    // Input made after the save window shows acts as usual.
    child<QLineEdit>(save, "MyBookTitle")->setText("Long");
    // Input after the save window shows works as usual: a real click saves the book and names the
    // window.
    QTest::mouseClick(child<QPushButton>(save, "SaveBook"), Qt::LeftButton);
    EXPECT_EQ(w->windowTitle(), "Long");
}

// Speak is enabled and clicked so the old book is being read, as the enabled Stop button shows.
// After the drop and a No to saving first, reading has stopped, Stop is disabled and the new book
// "B \n\n" is loaded.
TEST_F(FromFileTest, ReadingAloudStopsForAFileAskedFor) {
    QTemporaryDir dir;
    const QString path = dir.filePath("b.txt");
    testsupport::writeFile(path, "*** START OF B ***\nB\n*** END OF B ***\n");
    w->setWindowTitle("Old Book");
    w->bookField()->setText("Old paragraph.\n\nAnother.\n\n");
    child<QPushButton>(w, "MySpeak")->setEnabled(true);
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(child<QPushButton>(w, "MyStop")->isEnabled());
    dialogs->answers = {Button::No};

    ASSERT_TRUE(dropFiles(w->bookField()->viewport(), {path}));
    ASSERT_NE(waitForSaveWindow(), nullptr);

    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    EXPECT_FALSE(w->readAloud().isReading());
    EXPECT_EQ(w->bookField()->text(), "B \n\n");
}

} // namespace
