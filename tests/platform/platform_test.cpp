/*
 * Tests the platform helpers: leadingInt, readTextFile and writeTextFile with their reasons and
 * size rules, the stretch-wise decoders and writers, and FileList. File tests work in the
 * fixture's home folder and use testsupport helpers such as FileSizeLimit and AsOrdinaryUser to
 * make reads and writes fail on purpose. After a failing write, the checks read the old bytes back
 * with bytesOf and list the folder with entriesOf, so a partly replaced file or a leftover
 * temporary entry shows up. Case tables are tagged with SCOPED_TRACE so that a failure names its
 * case.
 */
#include "platform/file_list.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "support/hostile_files.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Numbers, TheNumberAtTheStartOfAText) {
    struct Case {
        const char* text;
        int value;
    };
    // Digits after an optional sign are read up to the first other character, so "18.7" gives 18
    // and "-3.9" gives -3. A leading space or dot gives 0. Values out of range are held to the int
    // limits; the lower one is written as -2147483647 - 1 because 2147483648 is not an int
    // literal.
    for (const Case& c :
         {Case{"12", 12}, Case{"18.7", 18}, Case{"-3.9", -3}, Case{"+42", 42}, Case{"1234\n", 1234},
          Case{"42\tmore", 42}, Case{"", 0}, Case{"abc", 0}, Case{" 5", 0}, Case{".5", 0},
          Case{"-", 0}, Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(platform::leadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

class TextFileTest : public testsupport::ParlavoxTest {};

TEST_F(TextFileTest, ReadsUtf8AndKeepsOtherEncodingsWhole) {
    const QString dir = home->path();
    QFile utf8(dir + "/utf8.txt");
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    // Writes the bytes directly, so only the reading side is tested.
    utf8.write(QStringLiteral("été — fin").toUtf8());
    utf8.close();
    EXPECT_EQ(platform::readTextFile(dir + "/utf8.txt"), QStringLiteral("été — fin"));

    QFile latin(dir + "/cp1252.txt");
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8; the expected string shows the whole file decoded by the
    // fallback with no byte lost.
    latin.write("caf\xe9 \x93quoted\x94");
    latin.close();
    EXPECT_EQ(platform::readTextFile(dir + "/cp1252.txt"),
              QStringLiteral("café \u201cquoted\u201d"));

    // A missing file gives an empty optional rather than an empty string.
    EXPECT_FALSE(platform::readTextFile(dir + "/missing.txt").has_value());
}

TEST_F(TextFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const QString path = home->path() + "/book.txt";
    ASSERT_TRUE(platform::writeTextFile(path, QStringLiteral("the old text")));
    QString error;
    // A folder cannot be written as a file.
    ASSERT_TRUE(QDir().mkpath(home->path() + "/folder.txt"));
    EXPECT_FALSE(
        platform::writeTextFile(home->path() + "/folder.txt", QStringLiteral("new"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(platform::writeTextFile(home->path() + "/no/such/folder/book.txt",
                                         QStringLiteral("new"), &error));
    EXPECT_EQ(testsupport::readFile(path), "the old text");
    EXPECT_TRUE(platform::writeTextFile(path, QStringLiteral("the new text")));
    EXPECT_EQ(testsupport::readFile(path), "the new text");
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // The "(unreadable)" marker means a file that cannot be opened never equals expected content,
    // not even an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

QStringList entriesOf(const QString& folder) {
    // Hidden and system entries are listed as well, sorted by name, so a leftover temporary file
    // of any kind would appear.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A full disk used to show only when the buffer was flushed inside the
// commit, and that failure went unreported: small files came out empty.
TEST_F(TextFileTest, AFullDiskNeverEmptiesOrCutsTheOldFile) {
    const QString folder = home->path() + "/shelf";
    QDir().mkpath(folder);
    const QString path = folder + "/book.txt";
    const struct {
        rlim_t limit;
        qsizetype size;
    } cases[] = {{0, 1}, {0, 5}, {0, 16 * 1024}, {4096, 10000}, {4096, 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", " << c.size << " bytes");
        testsupport::writeFile(path, "the old text");
        QString error;
        bool written = true;
        {
            // The limit lives only inside this block, so it is lifted before the file is inspected
            // and before the next case.
            testsupport::FileSizeLimit full(c.limit);
            written = platform::writeTextFile(path, QString(c.size, u'n'), &error);
        }
        EXPECT_FALSE(written);
        // "File too large" is the system's message for a write past the file-size limit.
        EXPECT_EQ(error, "File too large");
        EXPECT_EQ(bytesOf(path), "the old text");
        EXPECT_EQ(entriesOf(folder), QStringList{"book.txt"}); // no temporary file left
    }
    // The same file, written when there is room again.
    ASSERT_TRUE(platform::writeTextFile(path, QString(100000, u'n')));
    EXPECT_EQ(bytesOf(path), QByteArray(100000, 'n'));
}

// The system ends a program that writes past its file-size limit unless it
// asks otherwise; the program asks, so the write fails and is reported, and
// the text in the window lives on. Run in a child process, which the signal
// may end.
TEST_F(TextFileTest, AFileSizeLimitIsReportedNotFatal) {
    const QString path = home->path() + "/book.txt";
    const struct {
        bool reported;
        bool survives;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported ? "reported" : "left to the system");
        // fork keeps a fatal signal inside the child, so the test process lives on to check the
        // status.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Restores the default action in the child, so the first case shows what the system
            // does however the test process handles the signal.
            std::signal(SIGXFSZ, SIG_DFL);
            if (c.reported) platform::reportFileSizeLimitAsError();
            // A 16-byte soft and hard limit, which the 1000-byte text passes.
            const rlimit small{16, 16};
            setrlimit(RLIMIT_FSIZE, &small);
            QString error;
            const bool written = platform::writeTextFile(path, QString(1000, u'n'), &error);
            // _exit ends the child without running exit handlers or the test framework's teardown;
            // 0 means the write failed with the expected message.
            _exit(!written && error == QLatin1String("File too large") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.survives) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
    }
}

// Links, pipes, folders and devices are neither read nor replaced: a link
// would lead the program's writes out of the folder, a pipe would hang it,
// and /dev/zero would fill the memory.
TEST_F(TextFileTest, OnlyRegularFilesAreReadOrReplaced) {
    const QString folder = home->path() + "/shelf";
    QDir().mkpath(folder);
    const QString outside = home->path() + "/thesis.txt";
    testsupport::writeFile(outside, "my thesis");
    // Two links, one to a file outside the folder and one to a device; a named pipe and a folder
    // follow.
    ASSERT_TRUE(QFile::link(outside, folder + "/link.txt"));
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/pipe.txt").constData(), 0644), 0);
    QDir().mkpath(folder + "/folder.txt");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"link.txt", "it is a link to another file"},
                 {"zero.txt", "it is a link to another file"},
                 {"pipe.txt", "it is not an ordinary file"},
                 {"folder.txt", "it is a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        QString error;
        EXPECT_FALSE(platform::readTextFile(path, &error));
        EXPECT_EQ(error, c.reason);
        error.clear();
        EXPECT_FALSE(platform::writeTextFile(path, "replaced", &error));
        EXPECT_EQ(error, c.reason);
        // notARegularFile gives the reason without its leading "it ", so "it is a folder" becomes
        // "is a folder".
        EXPECT_EQ(platform::notARegularFile(path), QString(c.reason).mid(3));
    }
    // The file outside, the link itself and the folder's entries are all unchanged by the failed
    // reads and writes.
    EXPECT_EQ(bytesOf(outside), "my thesis");
    EXPECT_TRUE(QFileInfo(folder + "/link.txt").isSymLink());
    EXPECT_EQ(entriesOf(folder), (QStringList{"folder.txt", "link.txt", "pipe.txt", "zero.txt"}));
    // A missing path is not reported as irregular; it gives an empty string.
    EXPECT_TRUE(platform::notARegularFile(folder + "/missing.txt").isEmpty());
}

TEST_F(TextFileTest, ReadingTellsWhyAndKeepsToTheSizeLimit) {
    const QString folder = home->path() + "/shelf";
    QDir().mkpath(folder);
    const QString path = folder + "/book.txt";
    testsupport::writeFile(path, "0123456789");
    QString error;
    // The first rule field is a byte limit that a file of exactly that size still meets: 10 bytes
    // pass at 10 and are refused at 9.
    EXPECT_EQ(platform::readTextFile(path, &error, {10, false}), "0123456789");
    EXPECT_FALSE(platform::readTextFile(path, &error, {9, false}));
    EXPECT_EQ(error, "it is larger than 9 bytes");

    EXPECT_FALSE(platform::readTextFile(folder + "/missing.txt", &error));
    EXPECT_EQ(error, "No such file or directory");

    // Root reads anything; the check runs as an ordinary user.
    for (const QString& p : {home->path(), folder})
        QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOther | QFile::ReadOther);
    QFile::setPermissions(path, {});
    {
        testsupport::AsOrdinaryUser user;
        EXPECT_FALSE(platform::readTextFile(path, &error));
        EXPECT_EQ(error, "Permission denied");
        EXPECT_FALSE(platform::writeTextFile(path, "replaced", &error));
        EXPECT_EQ(error, "Permission denied");
    }
    // Owner rights come back so bytesOf can confirm that the refused write left the content as it
    // was.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(bytesOf(path), "0123456789");
    EXPECT_EQ(entriesOf(folder), QStringList{"book.txt"});
}

TEST_F(TextFileTest, ReplacingKeepsTheFilesPermissions) {
    const QString path = home->path() + "/book.txt";
    testsupport::writeFile(path, "old");
    // Mode 0640; replacing the file must carry it over instead of giving the new file default
    // rights.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(platform::writeTextFile(path, "new"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(bytesOf(path), "new");
}

// Only the encoding's byte-order mark may go: a text that itself begins with
// U+FEFF keeps it through any number of reads and writes.
TEST_F(TextFileTest, TextSurvivesRoundTripsWithByteOrderMarks) {
    const QString path = home->path() + "/book.txt";
    const QByteArray mark("\xEF\xBB\xBF");
    const struct {
        QByteArray stored;
        QString text;
        QByteArray written;
    } cases[] = {
        {"plain", "plain", "plain"},
        {mark + "marked", "marked", "marked"},
        {mark + mark + "twice", QChar(0xFEFF) + QStringLiteral("twice"), mark + mark + "twice"},
        {mark + mark + mark + "x", QString(2, QChar(0xFEFF)) + "x", mark + mark + mark + "x"},
        {mark, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.stored);
        f.close();
        // Three rounds show that reading and writing settle on the same bytes and do not add or
        // lose marks.
        for (int round = 0; round < 3; ++round) {
            const std::optional<QString> text = platform::readTextFile(path);
            ASSERT_TRUE(text);
            EXPECT_EQ(*text, c.text);
            ASSERT_TRUE(platform::writeTextFile(path, *text));
            EXPECT_EQ(bytesOf(path), c.written);
        }
        EXPECT_EQ(platform::decodeText(platform::encodeText(c.text)), c.text);
    }
}

// A long book goes into the field a stretch at a time, from its bytes or
// read from its file a piece at a time: put together, the stretches are the
// text decodeText gives, wherever they are cut.
TEST_F(TextFileTest, DecodedStretchesMakeTheWholeText) {
    const QByteArray mark("\xEF\xBB\xBF");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"lines", "one\ntwo\n\nthree"},
        {"CR LF ends", "one\r\ntwo\r\n\r\nthree\r\n"},
        {"a mark first is dropped", mark + "one\ntwo"},
        {"a mark after a line feed stays", "one\n" + mark + "two\n" + mark},
        {"letters of two to four bytes", "\xC3\xA9t\xC3\xA9\n\xE2\x80\x94\n\xF0\x9F\x98\x80 end"},
        {"a long line", QByteArray(300, 'x') + "\xC3\xA9" + QByteArray(300, 'y')},
        {"no UTF-8: Windows-1252", "caf\xe9\n\x93quoted\x94\nmore"},
        {"no UTF-8 only near the end", QByteArray(500, 'a') + "\n\xC3\xA9\n\xe9"},
        {"a cut sequence at the end", "abc\n\xC3"},
        // Far into a long file, well beyond the first pieces read.
        {"no UTF-8 only far in", QByteArray(200'000, 'a') + "\r\n" + QByteArray(70'000, 'b') +
                                     "\r\n\x93"
                                     "far\x94\r\n"},
        {"CR LF across every cut", QByteArray("ab\r\n").repeated(40'000)},
    };
    const QString path = home->path() + "/book.txt";
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Stretches of 1, 2 and 3 bytes cut through every multi-byte letter and CR LF pair; 1 <<
        // 20 takes most files whole.
        for (const qsizetype stretch : {1, 2, 3, 7, 4099, 1 << 20}) {
            for (const bool fromFile : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " in stretches of " + std::to_string(stretch) +
                             (fromFile ? " read from the file" : ""));
                QStringList got;
                QByteArray bytesGiven;
                int restarts = 0;
                // The decoders may call restart to begin again; it discards what was gathered, and
                // each call is counted.
                const auto restart = [&] {
                    got.clear();
                    bytesGiven.clear();
                    ++restarts;
                };
                if (fromFile) {
                    std::optional<platform::OpenTextFile> open = platform::OpenTextFile::open(path);
                    ASSERT_TRUE(open);
                    EXPECT_TRUE(platform::decodeFileInStretches(
                        *open, restart,
                        [&](const QString& s, QByteArrayView bytes) {
                            got << s;
                            bytesGiven += bytes;
                        },
                        nullptr, stretch));
                    // Joined, the byte views handed with the stretches must equal the file's
                    // bytes.
                    EXPECT_EQ(bytesGiven, c.bytes) << "each stretch comes with its own bytes";
                } else {
                    platform::decodeTextInStretches(
                        c.bytes, restart, [&](const QString& s) { got << s; }, stretch);
                }
                EXPECT_EQ(got.join(QString()), platform::decodeText(c.bytes));
                EXPECT_LE(restarts, 1);
                // The document reads a CR LF within one stretch as one break.
                for (qsizetype i = 1; i < got.size(); ++i)
                    EXPECT_FALSE(got[i - 1].endsWith(u'\r') && got[i].startsWith(u'\n'));
            }
        }
    }
}

// A file read a piece at a time may change meanwhile: one that grows beyond
// the limit is refused with the same reason as one that was too large from
// the start; one cut short gives what is left; one removed is still read
// whole, as it was opened.
TEST_F(TextFileTest, AFileThatChangesWhileReadIsReadSafely) {
    const QString path = home->path() + "/book.txt";
    const QByteArray start = QByteArray("line of a book\n").repeated(1000);
    const auto write = [&](const QByteArray& bytes, QIODevice::OpenMode mode) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
        file.write(bytes);
    };
    // Limit 64 KB. The starting file is 1000 times 15 bytes, 15000 in all, which is within it;
    // appending 80 KB goes past it.
    const platform::FileRules rules{64 * 1024, false};
    struct Case {
        const char* what;
        std::function<void()> change;
        bool read;
        QString text;
        QString reason;
    };
    const QList<Case> cases{
        {"grows past the limit", [&] { write(QByteArray(80 * 1024, 'x'), QIODevice::Append); },
         false, QString(), QStringLiteral("it is larger than 64 KB")},
        {"is cut short", [&] { write(start.left(100), QIODevice::Truncate); }, true,
         QString::fromUtf8(start.left(100)), QString()},
        {"is removed", [&] { QFile::remove(path); }, true, QString::fromUtf8(start), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(start, QIODevice::Truncate);
        std::optional<platform::OpenTextFile> open =
            platform::OpenTextFile::open(path, nullptr, rules);
        ASSERT_TRUE(open);
        QString text;
        QString reason;
        bool changed = false;
        // Stretches are 50 bytes. std::exchange returns the old false once, so the change runs
        // exactly once, after the first stretch arrives.
        const bool read = platform::decodeFileInStretches(
            *open, [&] { text.clear(); },
            [&](const QString& s, QByteArrayView) {
                text += s;
                if (!std::exchange(changed, true)) c.change();
            },
            &reason, 50);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(reason, c.reason);
        // The text is compared only for reads that succeed; a refused read is judged by its reason
        // alone.
        if (read) {
            EXPECT_EQ(text, c.text);
        }
    }
}

// Stored a stretch at a time, a book's file holds the same bytes as when it
// was written whole: marks, pairs of surrogates cut by a stretch, and lone
// ones alike.
TEST_F(TextFileTest, WrittenInStretchesTheFileHoldsTheSameBytes) {
    const QString path = home->path() + "/book.txt";
    // The texts cover empty text, line breaks, a leading U+FEFF, surrogate pairs that stretches of
    // 1 or 3 cut in half, lone surrogates, a text ending on a high surrogate, and 70000 characters
    // that cross a 64 K stretch.
    const QString texts[] = {
        QString(),
        QStringLiteral("one\ntwo\n\n"),
        QChar(0xFEFF) + QStringLiteral("marked\n"),
        QString::fromUcs4(U"a\U0001F600b\U0001F600\U0001F600"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xDC00),
        QStringLiteral("ends high ") + QChar(0xD83D),
        QString(70000, u'x') + QString::fromUtf8("été"),
    };
    for (const QString& text : texts) {
        for (const qsizetype stretch : {1, 2, 3, 64 * 1024}) {
            SCOPED_TRACE(text.left(20).toStdString() + " in stretches of " +
                         std::to_string(stretch));
            QString error;
            // readerOf hands the text over in pieces of the given size; the file must equal
            // encodeText of the whole text.
            ASSERT_TRUE(platform::writeTextFile(path, platform::readerOf(text, stretch), &error))
                << error.toStdString();
            EXPECT_EQ(bytesOf(path), platform::encodeText(text));
        }
    }
}

TEST_F(TextFileTest, FileListNamesEveryEntry) {
    const QString dir = home->path() + "/shelf";
    QDir().mkpath(dir + "/sub folder");
    for (const char* name : {"Emma.txt", ".DS_Store", "readme"})
        testsupport::writeFile(dir + "/" + name, "x");
    const platform::FileList list(dir);
    QStringList names;
    for (qsizetype i = 0; i < list.Count(); ++i)
        names << list.Name(i);
    // Sorting first means the test does not depend on the list's order; hidden files and folders
    // must appear.
    names.sort();
    EXPECT_EQ(names, (QStringList{".DS_Store", "Emma.txt", "readme", "sub folder"}));
}

} // namespace
