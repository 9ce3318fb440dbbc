// Files handed to the program from outside: the command line of the first
// start, and a later start of the real program, which hands its files to the
// running one and ends.
#include "app/app.h"
#include "app/command_line.h"
#include "app/single_instance.h"
#include "main_window/main_window.h"
#include "shelf/save_book_window.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {

SaveBookWindow* openSaveWindow() {
    SaveBookWindow* save = SaveBookWindow::current();
    return save && save->isVisible() ? save : nullptr;
}

void spinUntil(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The e-text as a browser copies it: UTF-8, or Latin-1 where it is not.
QString copiedText(const QString& path) {
    const QByteArray bytes = fileBytes(path);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

class OpenFilesTest : public testsupport::ParlavoxTest {
protected:
    QString shelfFile(const QString& name) const { return home->bookshelf() + "/" + name; }

    // Get Book, copy the text, Make Book, Save Book File: the stored book.
    QByteArray viaClipboard(MainWindow* w, const QString& text, const QString& title) {
        child<QPushButton>(w, "GetBook")->click();
        QGuiApplication::clipboard()->setText(text);
        child<QPushButton>(w, "MakeBook")->click();
        SaveBookWindow* save = openSaveWindow();
        if (!save) return {};
        child<QLineEdit>(save, "MyBookTitle")->setText(title);
        child<QPushButton>(save, "SaveBook")->click();
        return fileBytes(shelfFile(title + ".txt"));
    }

    // Waits for the save window of a book made from a file, checks the title
    // it offers and takes it; the stored book.
    QByteArray savedFromFile(const QString& title) {
        spinUntil([] { return openSaveWindow() != nullptr; });
        SaveBookWindow* save = openSaveWindow();
        if (!save) {
            ADD_FAILURE() << "the save window did not open";
            return {};
        }
        EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->text(), title);
        child<QPushButton>(save, "SaveBook")->click();
        // The closed save window goes, as the event loop would remove it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fileBytes(shelfFile(title + ".txt"));
    }
};

TEST_F(OpenFilesTest, CommandLineReadsFilesAndRequests) {
    const struct {
        QStringList arguments;
        QStringList files;
        bool output;
        bool error;
    } cases[] = {
        {{"parlavox"}, {}, false, false},
        {{"parlavox", "Book.txt", "../up/Other.txt"},
         {"/home/u/Book.txt", "/home/up/Other.txt"},
         false,
         false},
        {{"parlavox", "/abs/a.txt"}, {"/abs/a.txt"}, false, false},
        {{"parlavox", "file:///tmp/a%20b.txt"}, {"/tmp/a b.txt"}, false, false},
        {{"parlavox", "--", "-dash.txt"}, {"/home/u/-dash.txt"}, false, false},
        {{"parlavox", "--version"}, {}, true, false},
        {{"parlavox", "--help"}, {}, true, false},
        {{"parlavox", "--bogus"}, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = parseCommandLine(c.arguments, "/home/u");
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(!line.output.isEmpty(), c.output);
        EXPECT_EQ(!line.error.isEmpty(), c.error);
    }
    EXPECT_TRUE(parseCommandLine({"parlavox", "--version"}, "/").output.startsWith("Parlavox II "));
    EXPECT_TRUE(parseCommandLine({"parlavox", "--help"}, "/").output.contains("FILE"));
}

// What main() does with `parlavox FILE`: the files are taken as soon as the
// window is open, also when they are asked for before.
TEST_F(OpenFilesTest, FileOnTheCommandLineBecomesTheSameBookAsFromTheClipboard) {
    PV_REQUIRE_CORPUS(path, "pg1342-pride-and-prejudice.txt");
    const QFileInfo info(path);
    App app;
    app.surroundings() = *surroundings;
    app.openFiles(parseCommandLine({"parlavox", info.fileName()}, info.absolutePath()).files);
    app.start();
    const QByteArray fromFile = savedFromFile("Pride and Prejudice");
    ASSERT_FALSE(fromFile.isEmpty());

    dialogs->answers = {platform::Button::Cancel};
    const QByteArray fromClipboard = viaClipboard(app.mainWindow(), copiedText(path), "Copy");
    EXPECT_EQ(fromFile.size(), fromClipboard.size());
    EXPECT_TRUE(fromFile == fromClipboard) << "the two roads made different books";
}

// The real program, started a second time, as a file manager's "Open With"
// does: it hands its files over, ends at once, and opens no window of its
// own; the running program makes the books.
TEST_F(OpenFilesTest, SecondStartHandsItsFilesToTheRunningProgram) {
    PV_REQUIRE_CORPUS(angler, "pg9198-the-complete-angler.txt");
    PV_REQUIRE_CORPUS(pride, "pg1342-pride-and-prejudice.txt");
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    App app;
    app.surroundings() = *surroundings;
    app.start();
    MainWindow* w = app.mainWindow();
    app::SingleInstance running(runtime.path() + "/parlavox.socket");
    QList<QStringList> arrived;
    QObject::connect(&running, &app::SingleInstance::filesArrived, &app,
                     [&](const QStringList& files) {
                         arrived.append(files);
                         app.openFiles(files);
                     });
    ASSERT_EQ(running.start({}), app::SingleInstance::Start::First);

    const struct {
        QStringList arguments;
        QString folder;
        QStringList files;
        QString title;
    } cases[] = {
        // Relative to the folder the second start was made in.
        {{QFileInfo(angler).fileName()},
         QFileInfo(angler).absolutePath(),
         {QDir::cleanPath(angler)},
         "The Complete Angler, 1653"},
        {{pride}, runtime.path(), {QDir::cleanPath(pride)}, "Pride and Prejudice"},
        // No file: the running window only comes forward.
        {{}, runtime.path(), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        arrived.clear();
        dialogs->answers = {platform::Button::No};
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("HOME", home->path());
        env.insert("XDG_CONFIG_HOME", home->path() + "/.config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(c.folder);
        second.start(PARLAVOX_PROGRAM, c.arguments);
        ASSERT_TRUE(second.waitForStarted(10000));
        // The running program answers from its event loop.
        spinUntil([&] { return second.state() == QProcess::NotRunning; });
        ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        spinUntil([&] { return !arrived.isEmpty(); }, 5000);
        ASSERT_EQ(arrived.size(), 1);
        EXPECT_EQ(arrived[0], c.files);
        if (c.files.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_EQ(openSaveWindow(), nullptr);
            EXPECT_TRUE(w->isVisible());
            continue;
        }
        const QByteArray fromFile = savedFromFile(c.title);
        ASSERT_FALSE(fromFile.isEmpty());
        dialogs->answers = {platform::Button::No};
        const QByteArray fromClipboard = viaClipboard(w, copiedText(c.files[0]), "Copy");
        EXPECT_TRUE(fromFile == fromClipboard) << "the two roads made different books";
        QFile::remove(shelfFile("Copy.txt"));
        QFile::remove(shelfFile("Copy-Pointers.txt"));
    }
    // The second start left no preferences of its own behind.
    EXPECT_FALSE(QFile::exists(home->preferences()));
}

// A program on its way out takes no more files: the next start runs itself.
TEST_F(OpenFilesTest, AProgramThatIsEndingTakesNoFiles) {
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/parlavox.socket";
    app::SingleInstance ending(socket);
    QStringList arrived;
    QObject::connect(&ending, &app::SingleInstance::filesArrived,
                     [&](const QStringList& files) { arrived += files; });
    ASSERT_EQ(ending.start({}), app::SingleInstance::Start::First);
    ending.stopListening();
    app::SingleInstance next(socket);
    EXPECT_EQ(next.start({"/books/emma.txt"}), app::SingleInstance::Start::First);
    QCoreApplication::processEvents();
    EXPECT_TRUE(arrived.isEmpty());
}

TEST_F(OpenFilesTest, HandOverMessageCarriesAbsolutePathsAndNothingElse) {
    const QStringList odd{"/tmp/line\nbreak.txt", "/tmp/50% off.txt",
                          QStringLiteral("/tmp/é ∑.txt")};
    EXPECT_EQ(app::parseHandOver(app::handOverMessage(odd)), odd);
    EXPECT_EQ(app::parseHandOver(app::handOverMessage({})), QStringList());

    const struct {
        QByteArray message;
        std::optional<QStringList> files;
    } cases[] = {
        {"parlavox-open 1\n%2Fa.txt\nrelative.txt\n..%2Fb.txt\n%2Fc%2F..%2Fd.txt\n\n",
         QStringList{"/a.txt", "/d.txt"}},
        {"parlavox-open 1\n%2Fa%00.txt\n\n", QStringList{}},
        {"parlavox-open 1\n%2Fa.txt\n", std::nullopt}, // not whole
        {"GET / HTTP/1.1\n\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(app::parseHandOver(c.message), c.files);
    }
}

} // namespace
