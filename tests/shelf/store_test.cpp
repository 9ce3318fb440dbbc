#include "shelf/bookshelf_folder.h"
#include "shelf/bookshelf_store.h"
#include "shelf_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <gmock/gmock.h>
#include <sys/resource.h>

using namespace testsupport;
using namespace shelftest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class StoreTest : public ParlavoxTest {
protected:
    void SetUp() override {
        ParlavoxTest::SetUp();
        QDir().mkpath(home->bookshelf());
    }
    QString shelfPath(const QString& name) const { return home->bookshelf() + u'/' + name; }
};

TEST_F(StoreTest, FolderIsMyBookshelfInDocuments) {
    EXPECT_EQ(shelf::folder(), home->bookshelf());
}

TEST_F(StoreTest, StoringWritesBothFilesAndStoringAgainReplacesThem) {
    const QString text = QStringLiteral("Emma Woodhouse, handsome, clever, and rich.\n\nÉmile\n\n");
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Emma"), text, 42, 1234));
    EXPECT_EQ(readBytes(shelfPath("Emma.txt")), text.toUtf8());
    EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), QByteArray("42\t1234\n"));

    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Emma"), QStringLiteral("short"), 2, 0));
    EXPECT_EQ(readBytes(shelfPath("Emma.txt")), QByteArray("short"));
    EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), QByteArray("2\t0\n"));
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
}

TEST_F(StoreTest, StoringMakesAMissingFolderAgain) {
    QDir(home->bookshelf()).removeRecursively();
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Emma"), QStringLiteral("text"), 0, 0));
    EXPECT_EQ(readFile(shelfPath("Emma.txt")), QStringLiteral("text"));
}

TEST_F(StoreTest, ReadingPositionComesFromThePointerFileElseFromTheBookText) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer ? c.pointer : "(none)") + " / " + c.book);
        const QString text = QString::fromUtf8(c.book) + rest;
        QFile::remove(shelfPath("Emma-Pointers.txt"));
        writeFile(shelfPath("Emma.txt"), text);
        if (c.pointer) writeFile(shelfPath("Emma-Pointers.txt"), QString::fromUtf8(c.pointer));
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
    EXPECT_EQ(shelf::loadBook("Emma.txt", "Emma-Pointers.txt")->position, 10);
    writeFile(shelfPath("Emma-Pointers.txt"), QStringLiteral("2\t-7\n"));
    EXPECT_EQ(shelf::loadBook("Emma.txt", "Emma-Pointers.txt")->position, 0);

    QDir(home->bookshelf()).mkpath(QStringLiteral("Drafts.txt"));
    EXPECT_FALSE(shelf::loadBook("Drafts.txt", "Drafts-Pointers.txt"));
    EXPECT_FALSE(shelf::loadBook("Missing.txt", "Missing-Pointers.txt"));
}

TEST_F(StoreTest, BookNotInUtf8IsReadWithoutLossAndStoredBackAsUtf8) {
    writeBytes(shelfPath("Angler.txt"), QByteArray("caf\xe9 \x93quoted\x94"));
    const auto book = shelf::loadBook("Angler.txt", "Angler-Pointers.txt");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->text, QStringLiteral("café “quoted”"));
    ASSERT_TRUE(shelf::storeBook(QStringLiteral("Angler"), book->text, 2, 0));
    EXPECT_EQ(readFile(shelfPath("Angler.txt")), QStringLiteral("café “quoted”"));
}

TEST_F(StoreTest, ListingsForTheShelfWindowAndForTheDuplicateTest) {
    for (const char* name : {"Emma.txt", "Emma-Pointers.txt", "Emma-POINTERS.TXT", "notes.rtf",
                             "readme", ".DS_Store", ".ds_store", "Persuasion.txt", "abc"})
        writeFile(shelfPath(name), QStringLiteral("x"));
    QDir(home->bookshelf()).mkpath(QStringLiteral("Old Books"));

    EXPECT_THAT(shelf::listTitles(), ElementsAre("", "Emma", "notes", "Old B", "Persuasion", "re"));

    const QStringList all = shelf::listAllNames();
    EXPECT_THAT(all, UnorderedElementsAre("", ".DS_S", ".ds_s", "Emma", "Emma-Pointers",
                                          "Emma-POINTERS", "notes", "Old B", "Persuasion", "re"));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
}

TEST_F(StoreTest, ListingAMissingFolderGivesNoRows) {
    QDir(home->bookshelf()).removeRecursively();
    EXPECT_TRUE(shelf::listTitles().isEmpty());
    EXPECT_TRUE(shelf::listAllNames().isEmpty());
}

TEST_F(StoreTest, DeletingRemovesOnlyThatBooksFiles) {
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
        EXPECT_EQ(shelf::titleProblem(c.title), c.problem);
    }
}

TEST_F(StoreTest, NoNameReachesOutsideTheShelf) {
    for (const QString& title : {QStringLiteral("../Escape"), QStringLiteral("/tmp/Escape"),
                                 QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        SCOPED_TRACE(title.toStdString());
        QString reason;
        EXPECT_FALSE(shelf::storeBook(title, QStringLiteral("text"), 0, 0, &reason));
        EXPECT_EQ(reason, QStringLiteral("the title cannot be used as a file name"));
    }
    EXPECT_THAT(entries(home->documents()), ElementsAre("My Bookshelf"));
    EXPECT_TRUE(entries(home->bookshelf()).isEmpty());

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

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const bool stored =
        shelf::storeBook(QStringLiteral("Emma"), QString(100000, u'n'), 2, 0, &reason);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(stored);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(readBytes(shelfPath("Emma.txt")), old);
    EXPECT_EQ(readBytes(shelfPath("Emma-Pointers.txt")), QByteArray("5\t3\n"));
    EXPECT_THAT(entries(home->bookshelf()), ElementsAre("Emma-Pointers.txt", "Emma.txt"));
    EXPECT_EQ(shelf::storeFailedText(QStringLiteral("Emma"), QStringLiteral("File too large")),
              QStringLiteral("The book \"Emma\" could not be saved: File too large"));
}
