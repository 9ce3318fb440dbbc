/*
 * Tests the bookshelf store on its own, against the bookshelf folder of the test home. A book is a
 * <title>.txt file of UTF-8 text beside a <title>-Pointers.txt file holding two tab-separated
 * fields and a line end. The tests write files with the shared helpers, call the shelf functions
 * directly and then compare bytes and folder listings. They cover where the reading position comes
 * from, how folder entries become titles, and how titles are checked against file-name rules and
 * against names already on the shelf. Several tests spoil the shelf with links, pipes, folders,
 * file-size limits or removed permissions, and require the old bytes and every file outside the
 * shelf to come through unchanged.
 */
#include "shelf/bookshelf_folder.h"
#include "shelf/bookshelf_store.h"
#include "shelf_helpers.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace testsupport;
using namespace shelftest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Fixture for the store functions alone, with no main window. SetUp makes the bookshelf folder, so
// each test starts with it present; tests that need it gone remove it themselves.
class StoreTest : public ParlavoxTest {
protected:
    void SetUp() override {
        ParlavoxTest::SetUp();
        QDir().mkpath(home->bookshelf());
    }
    // An entry name joined to the bookshelf folder with a slash; no check is made on the name, so
    // tests can also build paths the store itself must refuse.
    QString shelfPath(const QString& name) const { return home->bookshelf() + u'/' + name; }
};

TEST_F(StoreTest, FolderIsMyBookshelfInDocuments) {
    // Files written through shelfPath are only the ones the store reads if shelf::folder gives
    // this exact path.
    EXPECT_EQ(shelf::folder(), home->bookshelf());
}

TEST_F(StoreTest, StoringWritesBothFilesAndStoringAgainReplacesThem) {
    const QString text = QStringLiteral("Emma Woodhouse, handsome, clever, and rich.\n\nÉmile\n\n");
    // The third and fourth arguments come back as the two tab-separated fields of the pointer
    // file, 42 then 1234, followed by a line end. The text is stored as UTF-8 bytes, so É takes
    // two of them.
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Emma"), text, 42, 1234));
    EXPECT_EQ(readBytes(shelfPath("Emma.txt")), text.toUtf8());
    EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), QByteArray("42\t1234\n"));

    // A shorter text must replace the file whole: "short" leaves none of the longer earlier bytes
    // behind, and the pointer file becomes "2\t0\n".
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Emma"), QStringLiteral("short"), 2, 0));
    EXPECT_EQ(readBytes(shelfPath("Emma.txt")), QByteArray("short"));
    EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), QByteArray("2\t0\n"));
    // Exactly two entries after two stores, so neither save left a temporary file on the shelf.
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
}

TEST_F(StoreTest, StoringMakesAMissingFolderAgain) {
    // With the folder gone, storeBook must make it again before writing rather than fail.
    QDir(home->bookshelf()).removeRecursively();
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Emma"), QStringLiteral("text"), 0, 0));
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("text"));
}

TEST_F(StoreTest, ReadingPositionComesFromThePointerFileElseFromTheBookText) {
    // Each row gives the pointer file's text, or none, the start of the book text, and the
    // position both readers must give for them.
    struct Case {
        const char* pointer; // nullptr: no pointer file
        const char* book;
        int position;
    };
    const Case cases[] = {
        {"42\t1234\n", "text", 1234},
        {"42", "12\t345\ttext", 0}, // a pointer file without a tab
        {"42\tabc\n", "text", 0},   // second field not a number
        {"42\t77.9\n", "text", 77}, // fraction dropped
        {"\t5", "text", 5},         // empty first field
        {"1\t2\t3\n", "text", 2},   // further fields ignored
        {nullptr, "12\t345\tCall me", 345},
        {nullptr, "12\t345", 345},        // one tab: the rest of the text
        {nullptr, "Call me Ishmael.", 0}, // no tab at all
    };
    // Long enough for every position of the table.
    const QString rest(2000, u'.');
    // Each row runs against the same two file names, so its state is rebuilt from scratch.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer ? c.pointer : "(none)") + " / " + c.book);
        const QString text = QString::fromUtf8(c.book) + rest;
        // A pointer file written by an earlier row must not decide a row that has none, so it is
        // removed first.
        QFile::remove(shelfPath("Emma-Pointers.txt"));
        writeFile(shelfPath("Emma.txt"), text);
        if (c.pointer) writeFile(shelfPath("Emma-Pointers.txt"), QString::fromUtf8(c.pointer));
        // readReadingPosition and loadBook must agree on every row. With a pointer file present
        // its second field decides, even where the book text starts with numbers of its own: the
        // second row gives 0, not 345.
        EXPECT_EQ(shelf::readReadingPosition("Emma.txt", "Emma-Pointers.txt"), c.position);
        const auto book = shelf::loadBook("Emma.txt", "Emma-Pointers.txt");
        ASSERT_TRUE(book);
        EXPECT_EQ(book->position, c.position);
        EXPECT_EQ(book->text, text); // loaded whole, numbers included
    }
}

TEST_F(StoreTest, LoadingKeepsThePositionWithinTheTextAndRefusesWhatIsNotABook) {
    writeFile(shelfPath("Emma.txt"), QStringLiteral("0123456789"));
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t500\n"));
    ASSERT_TRUE(shelf::loadBook("Emma.txt", "Emma-Pointers.txt"));
    // The stored 500 lies past the end of the ten-character text, so the loaded position is held
    // at 10; a negative pointer, next, becomes 0.
    EXPECT_EQ(shelf::loadBook("Emma.txt", "Emma-Pointers.txt")->position, 10);
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t-7\n"));
    EXPECT_EQ(shelf::loadBook("Emma.txt", "Emma-Pointers.txt")->position, 0);

    // A folder named like a book file and a file that does not exist both give no book at all, not
    // an empty one.
    QDir(home->bookshelf()).mkpath(QStringLiteral("Drafts.txt"));
    EXPECT_FALSE(shelf::loadBook("Drafts.txt", "Drafts-Pointers.txt"));
    EXPECT_FALSE(shelf::loadBook("Missing.txt", "Missing-Pointers.txt"));
}

TEST_F(StoreTest, BookNotInUtf8IsReadWithoutLossAndStoredBackAsUtf8) {
    // These bytes are not valid UTF-8. The test expects them read as the characters below, none of
    // them replaced, and stored back in their UTF-8 form.
    writeBytes(shelfPath("Angler.txt"), QByteArray("caf\xe9 \x93quoted\x94"));
    const auto book = shelf::loadBook("Angler.txt", "Angler-Pointers.txt");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->text, QStringLiteral("café “quoted”"));
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Angler"), book->text, 2, 0));
    EXPECT_EQ(readFile(shelfPath("Angler.txt")), QStringLiteral("café “quoted”"));
}

TEST_F(StoreTest, ListingsForTheShelfWindowAndForTheDuplicateTest) {
    // Nine files and one folder. The expected rows show every entry losing its last four
    // characters whatever its extension: readme becomes re, abc an empty title and the folder Old
    // Books becomes Old B.
    for (const char* name : {"Emma.txt", "Emma-Pointers.txt", "Emma-POINTERS.TXT", "notes.rtf",
                             "readme", ".DS_Store", ".ds_store", "Persuasion.txt", "abc"})
        writeFile(shelfPath(name), QStringLiteral("x"));
    QDir(home->bookshelf()).mkpath(QStringLiteral("Old Books"));

    // The title list leaves out the pointer files, in either case, and the two .DS_Store entries,
    // and it comes out in case-insensitive order.
    EXPECT_THAT(shelf::listTitles(), ElementsAre("", "Emma", "notes", "Old B", "Persuasion", "re"));

    // listAllNames keeps every entry, pointer files and dot-names included, each cut the same way.
    // Its content is checked without regard to order; the order is checked next on its own.
    const QStringList all = shelf::listAllNames();
    EXPECT_THAT(all, UnorderedElementsAre("", ".DS_S", ".ds_s", "Emma", "Emma-Pointers",
                                          "Emma-POINTERS", "notes", "Old B", "Persuasion", "re"));
    // Neighbours must be in order under a case-insensitive QString comparison, so Emma-POINTERS
    // and Emma-Pointers may stand either way round.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
}

// Titles are listed in the order of a comparison ignoring case, letters
// beyond ASCII and titles that differ only in case or length included.
TEST_F(StoreTest, TitlesAreSortedIgnoringCase) {
    QStringList titles = {QStringLiteral("b"),
                          QStringLiteral("B2"),
                          QStringLiteral("a b"),
                          QStringLiteral("A_b"),
                          QStringLiteral("\u00e9t\u00e9"),
                          QStringLiteral("\u00c9T\u00c9 2"),
                          QStringLiteral("Zebra"),
                          QStringLiteral("zebras"),
                          QStringLiteral("[notes]"),
                          QStringLiteral("10 Books"),
                          QStringLiteral("9 Books"),
                          QStringLiteral("\u00c5ngstr\u00f6m"),
                          QStringLiteral("\u212Angstr\u00f6m"),
                          QStringLiteral("ab\u00df"),
                          QStringLiteral("ABSS")};
    // Each title becomes a .txt file, so each shows as a title.
    for (const QString& title : titles)
        writeFile(shelfPath(title + ".txt"), QStringLiteral("x"));
    // The expected order is not written out by hand. Sorting the same list with
    // Qt::CaseInsensitive gives it, so listTitles must use that comparison, for letters beyond
    // ASCII and for digits as well.
    titles.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shelf::listTitles(), titles);
}

TEST_F(StoreTest, ListingAMissingFolderGivesNoRows) {
    // With the folder gone, listing neither makes it nor fails: both lists are simply empty.
    QDir(home->bookshelf()).removeRecursively();
    EXPECT_TRUE(shelf::listTitles().isEmpty());
    EXPECT_TRUE(shelf::listAllNames().isEmpty());
}

TEST_F(StoreTest, DeletingRemovesOnlyThatBooksFiles) {
    // Emma 2.txt and Emma.rtf begin with Emma but are other entries; only Emma.txt and
    // Emma-Pointers.txt may go.
    for (const char* name : {"Emma.txt", "Emma-Pointers.txt", "Emma 2.txt", "Emma.rtf"})
        writeFile(shelfPath(name), QStringLiteral("x"));
    shelf::deleteBook(QStringLiteral("Emma"));
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma 2.txt", "Emma.rtf"));
    shelf::deleteBook(QStringLiteral("Emma 2")); // no pointer file: no harm
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma.rtf"));
}

TEST_F(StoreTest, TitlesThatWouldNotBePlainFileNamesAreRefused) {
    const QString slash =
        QStringLiteral("A title cannot contain \"/\" or \"\\\".  Please select another!");
    const QString control = QStringLiteral("A title cannot contain tabs, line breaks or other "
                                           "control characters.  Please select another!");
    const QString dots =
        QStringLiteral("A title cannot be \".\" or \"..\".  Please select another!");
    const QString tooLong =
        QStringLiteral("That title is too long for a file name.  Please select a shorter one!");
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // An empty problem means the title is accepted: a single space, a leading dot and letters
    // beyond ASCII all pass. "../Escape" draws the slash message, not the dots one. The length
    // rows count UTF-8 bytes of the pointer file name: 243 x make 256 bytes and fail, and 122 é
    // take 244 bytes and fail.
    const struct {
        QString title;
        QString problem;
    } cases[] = {
        {QStringLiteral("Emma"), {}},
        {QStringLiteral(" "), {}},
        {QStringLiteral(".Emma"), {}},
        {QStringLiteral("Guerre et paix — tome 1"), {}},
        {QStringLiteral("../Escape"), slash},
        {QStringLiteral("a/b"), slash},
        {QStringLiteral("a\\b"), slash},
        {nul, control},
        {QStringLiteral("a\tb"), control},
        {QStringLiteral("a\nb"), control},
        {QStringLiteral("."), dots},
        {QStringLiteral(".."), dots},
        {QString(242, u'x'), {}}, // 242 + "-Pointers.txt" = 255 bytes
        {QString(243, u'x'), tooLong},
        {QString(121, u'é'), {}}, // 242 bytes in UTF-8
        {QString(122, u'é'), tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // titleProblem must give exactly the message of the row, word for word, or an empty
        // string.
        EXPECT_EQ(shelf::titleProblem(c.title), c.problem);
    }
}

TEST_F(StoreTest, NoNameReachesOutsideTheShelf) {
    // Each of these titles would leave the folder or have a NUL in its name. storeBook must refuse
    // each one with the single general reason and write nothing.
    for (const QString& title : {QStringLiteral("../Escape"), QStringLiteral("/tmp/Escape"),
                                 QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        SCOPED_TRACE(title.toStdString());
        QString reason;
        EXPECT_FALSE(shelf::storeBook(title, QStringLiteral("text"), 0, 0, &reason));
        EXPECT_EQ(reason, QStringLiteral("the title cannot be used as a file name"));
    }
    // Documents still holds only My Bookshelf and the shelf is still empty, so no refused title
    // made a file or folder anywhere.
    EXPECT_THAT(entries(home->documents()), ElementsAre("My Bookshelf"));
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());

    // A real file one level above the shelf. Loading it by a relative name, asking for ".." and
    // deleting "../Secret" by title must all leave it where it is.
    writeFile(home->documents() + QStringLiteral("/Secret.txt"), QStringLiteral("secret"));
    EXPECT_FALSE(shelf::loadBook("../Secret.txt", "../Secret-Pointers.txt"));
    EXPECT_FALSE(shelf::bookFileExists(".."));
    shelf::deleteBook(QStringLiteral("../Secret"));
    EXPECT_TRUE(QFileInfo::exists(home->documents() + QStringLiteral("/Secret.txt")));
}

// A write that fails half-way (here: the file-size limit, which stops even
// root, standing in for a full disk) must leave the previous book whole.
TEST_F(StoreTest, TheOldBookSurvivesAFailedWrite) {
    const QByteArray old("The old text of Emma.");
    writeBytes(shelfPath("Emma.txt"), old);
    writeBytes(shelfPath("Emma-Pointers.txt"), "5\t3\n");

    // The current limits are kept so that they can be put back right after the one store call.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process, the default action of that signal.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4096 bytes against a text of 100000 one-byte characters: the write stops well before its
    // end.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const bool stored =
        shelf::storeBook(QStringLiteral("Emma"), QString(100000, u'n'), 2, 0, &reason);
    // Limit and handler go back before any check, so the reads below and the tests that follow
    // write without a limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(stored);
    EXPECT_FALSE(reason.isEmpty());
    // The old text, the old pointer file and exactly these two entries remain, so nothing the
    // failed save wrote was left behind.
    EXPECT_EQ(readBytes(shelfPath("Emma.txt")), old);
    EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), QByteArray("5\t3\n"));
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
    // storeFailedText puts the title and the reason into the one message the user sees.
    EXPECT_EQ(shelf::storeFailedText(QStringLiteral("Emma"), QStringLiteral("File too large")),
              QStringLiteral("The book \"Emma\" could not be saved: File too large"));
}

// Every way a shelf can turn against a save: each ends with the old bytes
// whole, nothing written outside the shelf, and the reason told.
TEST_F(StoreTest, HostileShelfStatesNeverCostTheOldBytes) {
    // A file in the home folder, outside the shelf, that the link rows point at; its bytes must
    // never change.
    const QString outside = home->path() + QStringLiteral("/thesis.txt");
    const auto link = [&](const char* name) { QFile::link(outside, shelfPath(name)); };
    // mkfifo makes a named pipe in place of a shelf file; the expected reason for it is that it is
    // not an ordinary file.
    const auto fifo = [&](const char* name) {
        mkfifo(QFile::encodeName(shelfPath(name)).constData(), 0644);
    };
    // Each row gives how the shelf is spoiled, the file-size limit held during the store
    // (RLIM_INFINITY for none), the length of the text to store and the reason that must follow
    // "could not be saved: ". A limit of 0 fails even a five-byte write.
    const struct Case {
        const char* state;
        std::function<void()> make;
        rlim_t fileSizeLimit;
        qsizetype textSize;
        QString reason;
    } cases[] = {
        {"full disk, a few bytes", [] {}, 0, 5, "File too large"},
        {"full disk, 16 KB", [] {}, 0, 16 * 1024, "File too large"},
        {"full disk, 100 KB", [] {}, 4096, 100000, "File too large"},
        {"book file links outside",
         [&] {
             QFile::remove(shelfPath("Emma.txt"));
             link("Emma.txt");
         },
         RLIM_INFINITY, 5, "\"Emma.txt\" is a link to another file"},
        {"pointer file links outside",
         [&] {
             QFile::remove(shelfPath("Emma-Pointers.txt"));
             link("Emma-Pointers.txt");
         },
         RLIM_INFINITY, 5, "\"Emma-Pointers.txt\" is a link to another file"},
        {"pointer file is a pipe",
         [&] {
             QFile::remove(shelfPath("Emma-Pointers.txt"));
             fifo("Emma-Pointers.txt");
         },
         RLIM_INFINITY, 5, "\"Emma-Pointers.txt\" is not an ordinary file"},
        {"pointer file is a folder",
         [&] {
             QFile::remove(shelfPath("Emma-Pointers.txt"));
             QDir(home->bookshelf()).mkdir("Emma-Pointers.txt");
         },
         RLIM_INFINITY, 5, "\"Emma-Pointers.txt\" is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each row starts from a fresh shelf and a fresh outside file, so no row depends on what
        // an earlier one left.
        QDir(home->bookshelf()).removeRecursively();
        writeBytes(outside, "my thesis");
        writeBytes(shelfPath("Emma.txt"), "The old text of Emma.");
        writeBytes(shelfPath("Emma-Pointers.txt"), "5\t3\n");
        c.make();
        // Listings and book bytes are taken after the spoiling step, so each row is judged against
        // its own starting state.
        const QStringList before = entries(home->bookshelf());
        const QStringList homeBefore = entries(home->path());
        const QByteArray bookBefore = readBytes(shelfPath("Emma.txt"));
        QString reason;
        bool stored = true;
        {
            // The braces end the FileSizeLimit object's life right after storeBook, before any
            // check reads a file.
            FileSizeLimit limit(c.fileSizeLimit);
            stored = shelf::storeBook("Emma", QString(c.textSize, u'n'), 2, 0, &reason);
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(shelf::storeFailedText("Emma", reason),
                  QStringLiteral("The book \"Emma\" could not be saved: ") + c.reason);
        EXPECT_EQ(readBytes(shelfPath("Emma.txt")), bookBefore);
        const QFileInfo pointer(shelfPath("Emma-Pointers.txt"));
        // In the pipe, folder and link rows the pointer entry is no ordinary file, so its bytes
        // are compared only while it still is one.
        if (pointer.isFile() && !pointer.isSymLink()) {
            EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), "5\t3\n");
        }
        EXPECT_EQ(readBytes(outside), "my thesis");
        EXPECT_EQ(entries(home->bookshelf()), before);
        // Nothing new appears in the home folder either, so no save wrote beside the target of a
        // link.
        EXPECT_EQ(entries(home->path()), homeBefore);
    }
}

TEST_F(StoreTest, WhatIsNotARegularFileOnTheShelfIsNeverOpened) {
    const QString outside = home->path() + QStringLiteral("/thesis.txt");
    writeBytes(outside, "my thesis");
    // Two links, one to a file outside the shelf and one to a device from which reading never
    // reaches an end of file.
    QFile::link(outside, shelfPath("Thesis.txt"));
    QFile::link("/dev/zero", shelfPath("Zero.txt"));
    mkfifo(QFile::encodeName(shelfPath("Pipe.txt")).constData(), 0644);
    QDir(home->bookshelf()).mkdir("Drafts.txt");
    writeBytes(shelfPath("Locked.txt"), "locked away");
    // The three folders are opened to everyone so the ordinary user can reach the shelf; only
    // Locked.txt, with mode 0, is closed to that user.
    for (const QString& p : {home->path(), home->documents(), home->bookshelf()})
        chmod(QFile::encodeName(p).constData(), 0755);
    chmod(QFile::encodeName(shelfPath("Locked.txt")).constData(), 0);
    const struct {
        const char* title;
        const char* message;
    } cases[] = {
        {"Thesis", "The book \"Thesis\" could not be opened: it is a link to another file"},
        {"Zero", "The book \"Zero\" could not be opened: it is a link to another file"},
        {"Pipe", "The book \"Pipe\" could not be opened: it is not an ordinary file"},
        {"Locked", "The book \"Locked\" could not be opened: Permission denied"},
        {"Drafts", "\"Drafts\" is not a book and cannot be opened."},
        {"Missing", "\"Missing\" is not a book and cannot be opened."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A non-empty start value shows whether loadBook sets the reason in each row, the
        // not-a-book rows included.
        QString reason = "not cleared";
        // The AsOrdinaryUser object lives for a single load, once for each row.
        AsOrdinaryUser user;
        EXPECT_FALSE(shelf::loadBook(shelf::bookFileName(c.title), shelf::pointerFileName(c.title),
                                     &reason));
        // Links are refused as links whatever they point at, and a pipe as no ordinary file. A
        // folder named like a book and a book that does not exist both read as no book at all.
        EXPECT_EQ(shelf::openFailedText(c.title, reason), QString::fromUtf8(c.message));
    }

    // A pointer file that is a link or a pipe counts as missing: the book
    // opens at the position its own text carries.
    writeBytes(shelfPath("Emma.txt"), "1\t7\tCall me Ishmael.");
    QFile::link(outside, shelfPath("Emma-Pointers.txt"));
    writeBytes(outside, "9\t12\n");
    // The link's target holds 9 and 12, yet the position is 7, the second field of the book text
    // itself.
    EXPECT_EQ(shelf::loadBook("Emma.txt", "Emma-Pointers.txt")->position, 7);
    QFile::remove(shelfPath("Emma-Pointers.txt"));
    mkfifo(QFile::encodeName(shelfPath("Emma-Pointers.txt")).constData(), 0644);
    EXPECT_EQ(shelf::loadBook("Emma.txt", "Emma-Pointers.txt")->position, 7);
    // readReadingPosition, given the pipe as pointer file, gives 0 instead of the 7 that loadBook
    // found.
    EXPECT_EQ(shelf::readReadingPosition("Emma.txt", "Emma-Pointers.txt"), 0);
}

TEST_F(StoreTest, TitlesThatWouldShareAFileWithAnotherBookAreRefused) {
    const QString taken =
        QStringLiteral("Sorry, that title has already been used!  Please select another!");
    const QString pointers =
        QStringLiteral("A title cannot end in \"-Pointers\".  Please select another!");
    // Names in the form listAllNames gives them: entries with their last four characters dropped.
    const QStringList names{"Emma", "Emma-Pointers", "Legacy-Pointers", "notes"};
    // An empty problem means accepted. Case and trailing spaces do not count in the comparison,
    // but leading spaces do. A title is refused when its own pointer name is already on the shelf,
    // and when it ends in -Pointers itself, in any case and trailing spaces aside.
    const struct {
        const char* title;
        QString problem;
    } cases[] = {
        {"Persuasion", {}},
        {"Emma", taken},
        {"EMMA", taken},
        {"Emma ", taken}, // only trailing spaces differ
        {"emma   ", taken},
        {"Emma-Pointers", taken}, // the pointer file of Emma
        {"Legacy", taken},        // would take the book Legacy-Pointers as its pointer file
        {"legacy ", taken},
        {"Diary-Pointers", pointers}, // would become the pointer file of a book Diary
        {"Diary-POINTERS ", pointers},
        {"Diary-Pointers x", {}},
        {" Emma", {}}, // leading spaces make another name
        {"Emma 2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(shelf::titleClash(QString::fromUtf8(c.title), names), c.problem);
    }
}

// Qt's save files were named after the book plus six random letters; a stop
// at the wrong moment left them behind. Ours have a short name of their own.
TEST_F(StoreTest, LeftoverTemporaryFilesAreNotListedAndGoAway) {
    // Seven files: the book Emma with its pointer file, three names of the kind a save leaves
    // behind, and two that only look like them.
    for (const char* name :
         {"Emma.txt", "Emma-Pointers.txt", "Emma.txt.hJTJeo", "Emma-Pointers.txt.aBcDeF",
          ".parlavox-x1Y2z3.tmp", "Emma.txt.backup", "Persuasion.txt.Fresh1"})
        writeFile(shelfPath(name), QStringLiteral("x"));
    // Emma.txt.backup and the two Emma.txt… names are not titles, but Persuasion.txt.Fresh1 is,
    // cut by four characters like any entry.
    EXPECT_THAT(shelf::listTitles(), ElementsAre("Emma", "Persuasion.txt.Fr"));
    // listAllNames keeps all but the .tmp file, each cut by four characters, in case-insensitive
    // order.
    EXPECT_THAT(shelf::listAllNames(),
                ElementsAre("Emma", "Emma-Pointers", "Emma-Pointers.txt.aB", "Emma.txt.ba",
                            "Emma.txt.hJ", "Persuasion.txt.Fr"));

    // Too young to be left over: a save may still be under way.
    shelf::removeLeftovers(std::chrono::minutes(10));
    // All seven remain because each file is younger than ten minutes.
    EXPECT_EQ(entries(home->bookshelf()).size(), 7);
    for (const QString& name : entries(home->bookshelf())) {
        QFile f(shelfPath(name));
        // setFileTime works only on an open file, hence ReadWrite. Every entry is set an hour
        // back, well past the ten-minute age.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                      QFileDevice::FileModificationTime);
    }
    // Select Book removes them and lists the shelf from one reading of the
    // folder: what it removed is not listed, what it kept is.
    EXPECT_THAT(shelf::removeLeftoversAndListTitles(std::chrono::minutes(10)),
                ElementsAre("Emma", "Persuasion.txt.Fr"));
    // A second call finds nothing more to remove, and its list equals a plain listTitles.
    EXPECT_EQ(shelf::removeLeftoversAndListTitles(std::chrono::minutes(10)), shelf::listTitles());
    // A copy the user named "Emma.txt.backup" is no leftover of a save.
    EXPECT_THAT(
        entries(home->bookshelf()),
        ElementsAre("Emma-Pointers.txt", "Emma.txt", "Emma.txt.backup", "Persuasion.txt.Fresh1"));
}

TEST_F(StoreTest, ABookWhoseTitleEndsInPointersIsStillListedOpenedAndDeleted) {
    writeFile(shelfPath("Diary-Pointers.txt"), QStringLiteral("Dear diary, today"));
    writeFile(shelfPath("Diary-Pointers-Pointers.txt"), QStringLiteral("2\t6\n"));
    writeFile(shelfPath("Orphan-Pointers.txt"), QStringLiteral("42\t1234\n"));
    writeFile(shelfPath("Emma.txt"), QStringLiteral("text"));
    writeFile(shelfPath("emma-pointers.txt"), QStringLiteral("Dear diary"));
    // Letters beyond ASCII in either case name the same owner.
    writeFile(shelfPath(QStringLiteral("Été.txt")), QStringLiteral("text"));
    writeFile(shelfPath(QStringLiteral("éTÉ-Pointers.txt")), QStringLiteral("Dear diary"));
    // Diary-Pointers, which has its own pointer file, is a title. Orphan-Pointers is not, and
    // neither are emma-pointers and éTÉ-Pointers, which belong to Emma and Été whatever the case
    // of their letters.
    EXPECT_THAT(shelf::listTitles(), ElementsAre("Diary-Pointers", "Emma", QStringLiteral("Été")));
    // The pointer file of Diary-Pointers is Diary-Pointers-Pointers.txt, whose 6 becomes the
    // position.
    const auto book = shelf::loadBook("Diary-Pointers.txt", "Diary-Pointers-Pointers.txt");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->text, QStringLiteral("Dear diary, today"));
    EXPECT_EQ(book->position, 6);
    // Deleting Diary-Pointers removes its two files and no other, neither the orphan nor the
    // case-variant pointer names.
    shelf::deleteBook("Diary-Pointers");
    EXPECT_THAT(entries(home->bookshelf()),
                ElementsAre("Emma.txt", "Orphan-Pointers.txt", "emma-pointers.txt",
                            QStringLiteral("Été.txt"), QStringLiteral("éTÉ-Pointers.txt")));
}

// The longest titles the file system can hold are stored again and again:
// the temporary file has a short name of its own.
TEST_F(StoreTest, TheLongestTitlesCanBeStoredAgain) {
    // 242 x and 121 é are the longest titles titleProblem accepts. Each title is stored twice, and
    // the second store must succeed too and replace the text.
    for (const QString& title : {QString(242, u'x'), QString(121, u'é'), QString(236, u'y')}) {
        SCOPED_TRACE(title.size());
        ASSERT_TRUE(shelf::titleProblem(title).isEmpty());
        for (const char* text : {"first", "second"}) {
            QString reason;
            EXPECT_TRUE(shelf::storeBook(title, QString::fromUtf8(text), 2, 0, &reason))
                << reason.toStdString();
            EXPECT_EQ(readFile(shelfPath(shelf::bookFileName(title))), QString::fromUtf8(text));
        }
        EXPECT_EQ(shelf::loadBook(shelf::bookFileName(title), shelf::pointerFileName(title))->text,
                  QStringLiteral("second"));
        shelf::deleteBook(title);
        // After the delete the shelf is empty, so neither store left a temporary file.
        EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
    }
}

TEST_F(StoreTest, ABookWhoseNameLeavesNoRoomForAPointerFileIsStillKept) {
    // The book file takes 254 bytes, so its pointer name would need 250 + 13 = 263, more than a
    // name may hold. No pointer file can exist, and the text's own second field gives position 3.
    const QString title(250, u'z'); // 254 bytes with ".txt"
    writeFile(shelfPath(shelf::bookFileName(title)), QStringLiteral("1\t3\tthe text"));
    EXPECT_THAT(shelf::listTitles(), ElementsAre(title));
    const auto book = shelf::loadBook(shelf::bookFileName(title), shelf::pointerFileName(title));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->position, 3);
    QString reason;
    // Storing such a book succeeds and writes the book file only. The 5 passed in lands nowhere on
    // the shelf; the position lives only in the numbers that start the text.
    EXPECT_TRUE(shelf::storeBook(title, QStringLiteral("1\t5\tedited"), 2, 5, &reason))
        << reason.toStdString();
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre(shelf::bookFileName(title)));
    EXPECT_EQ(readFile(shelfPath(shelf::bookFileName(title))), QStringLiteral("1\t5\tedited"));
    // deleteBook copes with a pointer file that never existed.
    shelf::deleteBook(title);
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());
}
