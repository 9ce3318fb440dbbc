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

// Builds the array from an explicit length, so NUL bytes inside s are kept. A QByteArray made from
// a bare const char* stops at the first NUL.
QByteArray bytes(const char* s, qsizetype n) {
    return QByteArray(s, n);
}

// Encodes text as UTF-16, led by the byte-order mark for the chosen order, two bytes per QChar.
// For example é (U+00E9) becomes E9 00 little-endian and 00 E9 big-endian. Since a QChar is one
// UTF-16 code unit, a character beyond U+FFFF comes out as its surrogate pair.
QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray out(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

TEST(EtextDecoding, ReadsEveryEncodingAnEtextComesIn) {
    // Each case pairs raw bytes with the expected text. Together they require decodeEtext to tell
    // UTF-8, with or without its byte-order mark, from UTF-16 in either order and from single-byte
    // text. Single-byte text is read as Windows-1252 where that defines a character. The five
    // bytes it leaves undefined are kept as the code points of the same value. CR LF is left as it
    // is.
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

// Each test gets its own temporary folder, removed with the fixture. write uses EXPECT rather than
// ASSERT because gtest's ASSERT macros only work in functions returning void; a failed open is
// reported and the path is still returned.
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
    // The sentence added to refusals of a file of the wrong kind. Refusals for size, emptiness or
    // a missing file end without it.
    const QString chooseText = " Choose the plain-text (.txt) file of an e-book.";
    // A file larger than the limit, made sparse so that it costs no disk.
    const QString huge = dir.filePath("huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte past MaxEtextBytes is enough for a refusal. The message reports the size as 65
        // MB against a limit of 64 MB.
        ASSERT_TRUE(f.resize(book::MaxEtextBytes + 1));
    }
    // A folder and a FIFO both named .txt, so the extension alone cannot let them pass. A blocking
    // open of a FIFO for reading waits for a writer, so this case would hang if the file were
    // opened that way before its type was checked.
    QDir(dir.path()).mkdir("folder.txt");
    const QString fifo = dir.filePath("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Every case is refused with an exact message, decided by content or file type rather than the
    // name. NUL bytes make a file not plain text. renamed.txt gets the archive message though its
    // name ends in .txt. A NUL character written as UTF-16 is refused too. missing.txt is never
    // written. The name 50%2 off.txt holds a QString::arg marker, so its message checks that the
    // name is put in unchanged.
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
        // A refused file yields no text at all, not a partial read.
        const book::EtextFile file = book::readEtextFile(c.path);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.error, c.message);
        EXPECT_TRUE(file.text.isEmpty());
    }
}

TEST_F(EtextFileTest, UnreadableFileIsRefusedWithTheReason) {
    // File permissions do not stop root, so the file would be read and the test would have nothing
    // to check.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString path = write("locked.txt", "Title: Locked\n");
    // Leaves only write access for the owner, so opening for reading fails.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const book::EtextFile file = book::readEtextFile(path);
    EXPECT_TRUE(file.error.startsWith("The file \"locked.txt\" could not be read: "))
        << file.error.toStdString();
    // The system's reason follows the colon. The length check requires at least two characters
    // after it, so an empty reason fails.
    EXPECT_GT(file.error.size(), QString("The file \"locked.txt\" could not be read: .").size());
}

TEST_F(EtextFileTest, ReadsAGoodFileWhole) {
    // The byte-order mark is dropped while CR LF stays, so reading a file does not normalise line
    // ends.
    const QByteArray content = "\xEF\xBB\xBFTitle: Caf\xC3\xA9\r\n\r\nText\r\n";
    const book::EtextFile file = book::readEtextFile(write("good.txt", content));
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_EQ(file.text, QStringLiteral("Title: Café\r\n\r\nText\r\n"));
}

TEST(EtextTitle, TakesTheTitleLineOrElseTheFileName) {
    // Forty words of five characters each, 200 characters in all.
    const QString longWords = QString("Word ").repeated(40);
    // Each case gives the text, the file's path and the title offered. A Title: line counts only
    // before the start marker or the end of the small print. An indented following line is joined
    // with one space. Slashes and backslashes become hyphens; tabs and control characters go, and
    // runs of spaces shrink to one. An empty title, or one of dots only, falls back to the file
    // name less a .txt ending in any case. A long title is cut back to whole words: forty words
    // come out as twenty-four, 119 characters.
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
        {"title line only in the book, after the small print",
         "The small print\n*END*THE SMALL PRINT! FOR PUBLIC DOMAIN ETEXTS*Ver.04.29.93*END*\n"
         "Title: Chapter\n",
         "/d/my book.txt", "my book"},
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

// Older e-texts put banners of asterisks before their "Title:" line, or have
// none and name the book in a line of their header. The header ends where
// the book begins, at the start line or at the end of the small print.
TEST(EtextTitle, FindsTheTitleInTheHeadersOfOlderEtexts) {
    // Three banner lines of asterisks, each followed by a blank line, with CR LF line ends.
    const QString banner =
        "**Welcome To The World of Free Plain Vanilla Electronic Texts**\r\n\r\n"
        "**eBooks Readable By Both Humans and By Computers, Since 1971**\r\n\r\n"
        "*****These eBooks Were Prepared By Thousands of Volunteers!*****\r\n\r\n";
    // A naming line, then the small print from its start marker to its end marker; whatever
    // follows the end marker is the book.
    const QString smallPrint = "**The Project Gutenberg Etext of Lover's Vows, by Inchbald**\n"
                               "***START**THE SMALL PRINT!**FOR PUBLIC DOMAIN ETEXTS**START***\n"
                               "Why is this \"Small Print!\" statement here?\n"
                               "*END*THE SMALL PRINT! FOR PUBLIC DOMAIN ETEXTS*Ver.04.29.93*END*\n"
                               "\n";
    // Each case gives a header and the title expected. A Title: line wins over a naming line.
    // Naming lines read "Etext of", "EBook of" or "Project Gutenberg's" in a heading, not in a
    // sentence. The title runs to the author's "by", or else to the line's end. Quotes, a trailing
    // comma and surrounding asterisks are stripped. A title wrapped onto a next line that holds
    // the author is joined, but a bare "by" line is not. The search stops at the start line or the
    // end of the small print.
    const struct {
        const char* name;
        QString text;
        QString title;
    } cases[] = {
        {"newer header: the Title: line, not the naming line",
         "The Project Gutenberg eBook of Pride and Prejudice, by Jane Austen\r\n\r\n"
         "Title: Pride and Prejudice\r\n\r\nAuthor: Jane Austen\r\n\r\n"
         "*** START OF THE PROJECT GUTENBERG EBOOK PRIDE AND PREJUDICE ***\r\n",
         "Pride and Prejudice"},
        {"banner before the Title: line",
         "The Project Gutenberg EBook of Lovers' Vows, by Elizabeth Inchbald\r\n\r\n" + banner +
             "Title: Lover's Vows\r\n\r\nAuthor: Elizabeth Inchbald\r\n\r\n"
             "*** START OF THE PROJECT GUTENBERG EBOOK LOVERS' VOWS ***\r\n",
         "Lover's Vows"},
        {"a line of asterisks alone before the Title: line",
         "*******************************************\nTitle: Emma\n"
         "*** START OF THIS PROJECT GUTENBERG EBOOK EMMA ***\n",
         "Emma"},
        {"Etext of, with its author",
         "The Project Gutenberg Etext of Evangeline, by Henry W. "
         "Longfellow\n#6 in our series by Henry W. Longfellow\n\n" +
             banner,
         "Evangeline"},
        {"Project Gutenberg's Etext of",
         "Project Gutenberg's Etext of The Pit, by Frank Norris\n\n" + banner, "The Pit"},
        {"EBook of, after a banner",
         banner + "The Project Gutenberg EBook of The Phantom of the Opera, by Gaston Leroux\n",
         "The Phantom of the Opera"},
        {"between asterisks",
         "**The Project Gutenberg Etext of Tom Sawyer, by Twain/Clemens**\n"
         "******This file should be named sawyr10.txt or sawyr10.zip*****\n",
         "Tom Sawyer"},
        {"between asterisks, without author",
         "*******The Project Gutenberg Etext of The Marvelous Land of Oz*\n",
         "The Marvelous Land of Oz"},
        {"The Project Gutenberg's Etext of, between asterisks",
         "***The Project Gutenberg's Etext of Shakespeare's First Folio***\n"
         "*******************The Tragedie of Macbeth*******************\n",
         "Shakespeare's First Folio"},
        {"a comma in the title, no author",
         "Project Gutenberg Etext of Bulfinch's Mythology, The Age of Fable\n"
         "#1 in our series by Thomas Bulfinch\n",
         "Bulfinch's Mythology, The Age of Fable"},
        {"no comma and no author: the next line is not the title's",
         "The Project Gutenberg Etext of A Week on the Concord and Merrimack Rivers\n"
         "by Henry David Thoreau\n",
         "A Week on the Concord and Merrimack Rivers"},
        {"a title in quotes", "The Project Gutenberg Etext of \"Siddhartha,\" by Hermann Hesse\n",
         "Siddhartha"},
        {"a title wrapped before its author",
         "The Project Gutenberg EBook of The Life and Adventures of\r\n"
         "Robinson Crusoe, by Daniel Defoe\r\n",
         "The Life and Adventures of Robinson Crusoe"},
        {"a title whose author is wrapped",
         "The Project Gutenberg EBook of Emma, by\nJane Austen\n", "Emma"},
        {"Project Gutenberg's <title>, by <author>",
         "Project Gutenberg's The Adventures of Tom Sawyer, Complete, by Mark Twain\n",
         "The Adventures of Tom Sawyer, Complete"},
        {"Project Gutenberg's in a sentence is no naming line",
         "Project Gutenberg's Etexts are usually created from several editions.\n", "lvows10"},
        {"naming line and small print before the book", smallPrint + "Title: Act One\n",
         "Lover's Vows"},
        {"no naming line: the small print ends the search",
         "Copyright laws are changing.\n"
         "*END*THE SMALL PRINT! FOR PUBLIC DOMAIN ETEXTS*Ver.04.29.93*END*\n"
         "The Project Gutenberg Etext of Chapter One, by Nobody\n",
         "lvows10"},
        {"no naming line: the start line ends the search",
         "Header\n***START OF THE PROJECT GUTENBERG EBOOK X***\n"
         "The Project Gutenberg Etext of Chapter One, by Nobody\n",
         "lvows10"},
        {"a naming line that names nothing", "The Project Gutenberg Etext of , by Nobody\n",
         "lvows10"},
        {"no title anywhere: the file's name", banner + "Just a book.\n", "lvows10"},
        {"a long naming line cut at a word",
         "The Project Gutenberg Etext of " + QString("Word ").repeated(40) + ", by X\n",
         QString("Word ").repeated(24).trimmed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case shares one path, so a header that yields no title gives lvows10.
        EXPECT_EQ(book::etextTitle(c.text, "/d/lvows10.txt"), c.title);
    }
}

} // namespace
