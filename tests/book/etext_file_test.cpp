// Reading an e-text file: the decoding, the files that are refused, and the
// title the save window offers.
#include "book/etext_file.h"
#include "qstring_print.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytes(const char* s, qsizetype n) {
    return QByteArray(s, n);
}

QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray out(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

TEST(EtextDecoding, ReadsEveryEncodingAnEtextComesIn) {
    const struct {
        const char* name;
        QByteArray in;
        QString out;
    } cases[] = {
        {"UTF-8", "caf\xC3\xA9\r\n", QStringLiteral("café\r\n")},
        {"UTF-8 with byte-order mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         QStringLiteral("café")},
        {"ISO-8859-1", "caf\xE9 na\xEFve \xA9", QStringLiteral("café naïve ©")},
        {"Windows-1252 quotes, dash, euro",
         "\x93Yes\x94 \x96 \x80"
         "5",
         QStringLiteral("“Yes” – €5")},
        {"Windows-1252's undefined bytes kept",
         "a\x81\x8D\x8F\x90\x9D"
         "b",
         QStringLiteral(u"a\u0081\u008D\u008F\u0090\u009Db")},
        {"UTF-16 little-endian", utf16(QStringLiteral("Hé ∑"), true), QStringLiteral("Hé ∑")},
        {"UTF-16 big-endian", utf16(QStringLiteral("Hé ∑"), false), QStringLiteral("Hé ∑")},
        {"ASCII", "plain\n", QStringLiteral("plain\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book::decodeEtext(c.in), c.out);
    }
}

class EtextFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(EtextFileTest, RefusesWhatIsNoPlainTextEbookAndSaysWhy) {
    const QString chooseText = " Choose the plain-text (.txt) file of an e-book.";
    // A file larger than the limit, made sparse so that it costs no disk.
    const QString huge = dir.filePath("huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(book::MaxEtextBytes + 1));
    }
    QDir(dir.path()).mkdir("folder.txt");
    const QString fifo = dir.filePath("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {write("nul.txt", bytes("Title: X\n\0\0\x01\x02 more", 18)),
         "The file \"nul.txt\" is not plain text." + chooseText},
        {write("book.epub", bytes("PK\x03\x04\x14\0\0\0mimetypeapplication/epub+zip", 36)),
         "The file \"book.epub\" is a compressed archive (EPUB or ZIP), not plain text." +
             chooseText},
        {write("renamed.txt", bytes("PK\x05\x06", 4) + QByteArray(18, '\0')),
         "The file \"renamed.txt\" is a compressed archive (EPUB or ZIP), not plain text." +
             chooseText},
        {write("utf16-nul.txt", utf16(QString::fromUtf16(u"a\0b", 3), true)),
         "The file \"utf16-nul.txt\" is not plain text." + chooseText},
        {huge, "The file \"huge.txt\" is too large for a book: it holds 65 MB, and the limit is 64 "
               "MB."},
        {write("empty.txt", {}), "The file \"empty.txt\" is empty."},
        {dir.filePath("missing.txt"), "The file \"missing.txt\" could not be found."},
        {dir.filePath("folder.txt"), "\"folder.txt\" is a folder, not an e-book." + chooseText},
        {fifo, "\"pipe.txt\" is not a regular file." + chooseText},
        {write("50%2 off.txt", bytes("\0", 1)),
         "The file \"50%2 off.txt\" is not plain text." + chooseText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const book::EtextFile file = book::readEtextFile(c.path);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.error, c.message);
        EXPECT_TRUE(file.text.isEmpty());
    }
}

TEST_F(EtextFileTest, UnreadableFileIsRefusedWithTheReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString path = write("locked.txt", "Title: Locked\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const book::EtextFile file = book::readEtextFile(path);
    EXPECT_TRUE(file.error.startsWith("The file \"locked.txt\" could not be read: "))
        << file.error.toStdString();
    EXPECT_GT(file.error.size(), QString("The file \"locked.txt\" could not be read: .").size());
}

TEST_F(EtextFileTest, ReadsAGoodFileWhole) {
    const QByteArray content = "\xEF\xBB\xBFTitle: Caf\xC3\xA9\r\n\r\nText\r\n";
    const book::EtextFile file = book::readEtextFile(write("good.txt", content));
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_EQ(file.text, QStringLiteral("Title: Café\r\n\r\nText\r\n"));
}

TEST(EtextTitle, TakesTheTitleLineOrElseTheFileName) {
    const QString longWords = QString("Word ").repeated(40);
    const struct {
        const char* name;
        QString text;
        QString path;
        QString title;
    } cases[] = {
        {"title line with CR LF",
         "The Project Gutenberg eBook\r\n\r\nTitle: Pride and "
         "Prejudice\r\n\r\nAuthor: Jane Austen\r\n",
         "/d/pg1342.txt", "Pride and Prejudice"},
        {"indented continuation joined",
         "Title: Entre Nous\n       Lectures Françaises\n\nAuthor: X\n", "/d/a.txt",
         "Entre Nous Lectures Françaises"},
        {"byte-order mark before the title line", QStringLiteral(u"\uFEFFTitle: Emma\n"),
         "/d/a.txt", "Emma"},
        {"slashes cannot name a file", "Title: Either/Or \\ Both\n", "/d/a.txt",
         "Either-Or - Both"},
        {"control characters and runs of spaces", "Title:  A\tB \x01 C  \n", "/d/a.txt", "A B C"},
        {"no title line: the file's name less .txt", "Just text\n", "/d/pg1342-0.TXT", "pg1342-0"},
        {"title line only in the book, after the marker",
         "Header\n*** START OF THE BOOK ***\nTitle: Chapter\n", "/d/my book.txt", "my book"},
        {"empty title", "Title:   \n", "/d/b.txt", "b"},
        {"a dot cannot name a book", "Title: ..\n", "/d/c.txt", "c"},
        {"other extensions stay", "", "/d/notes.text", "notes.text"},
        {"long title cut at a word", "Title: " + longWords + "\n", "/d/a.txt",
         QString("Word ").repeated(24).trimmed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book::etextTitle(c.text, c.path), c.title);
    }
}

} // namespace
