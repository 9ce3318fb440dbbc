/*
 * Tests prefs::Preferences: load reads a file of "#Name value" lines, extractDirectives exposes
 * the raw directives, save writes three lines only when something changed, and defaultWindowSize
 * chooses a size from the usable screen height. Each test writes or removes the file at
 * home->preferences() and loads it with the height from usableScreenHeight(surroundings->system).
 * loaded flattens the result into a Loaded, so a whole result is compared at once.
 */
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "support/hostile_files.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

struct Loaded {
    // The order is top, left, width, height, font size, then book; the defaulted == compares every
    // field.
    int top, left, width, height, fontSize;
    QString currentBook;
    bool operator==(const Loaded&) const = default;
};

// The test framework finds PrintTo by argument lookup and uses it to print a Loaded in failure
// messages.
void PrintTo(const Loaded& l, std::ostream* os) {
    *os << l.top << "," << l.left << "," << l.width << "," << l.height << " font " << l.fontSize
        << " book '" << l.currentBook.toStdString() << "'";
}

Loaded loaded(const prefs::Preferences& p) {
    return {p.windowTop,    p.windowLeft,   p.windowWidth,
            p.windowHeight, p.textFontSize, p.currentBook};
}

class PrefsTest : public testsupport::ParlavoxTest {};

TEST_F(PrefsTest, ReadsDirectiveFilesAsWritten) {
    struct Case {
        const char* what;
        const char* file;
        Loaded expected;
    };
    // An empty file gives zeros and not the defaults, which apply only to a missing or unusable
    // file. Names match in any letter case, and the value is everything after the first space.
    // Numbers are read as leadingInt reads them. Reading stops at the first line that is neither a
    // directive nor a comment. Positions are held to ±32000 and sizes to 0..32000, so 2147483647
    // becomes 32000, -99999999999 becomes -32000, 40000 becomes 32000 and -5 becomes 0.
    const Case cases[] = {
        {"what the program writes",
         "#Window1Position 50,10,870,700\n#TextFontSize 18\n#CurrentBook Emma.txt\n",
         {50, 10, 870, 700, 18, "Emma.txt"}},
        {"an empty file gives zeros, not the defaults", "", {0, 0, 0, 0, 0, ""}},
        {"a first line that is empty ends the reading",
         "\n#TextFontSize 12\n#CurrentBook A.txt\n",
         {0, 0, 0, 0, 0, ""}},
        {"names in another letter case",
         "#textfontsize 14\n#CURRENTBOOK b.txt\n",
         {0, 0, 0, 0, 14, "b.txt"}},
        {"inner and trailing spaces stay in the book name",
         "#CurrentBook My  Book.txt \n",
         {0, 0, 0, 0, 0, "My  Book.txt "}},
        {"a position with three numbers", "#Window1Position 40,20,870\n", {40, 20, 870, 0, 0, ""}},
        {"comment lines are skipped",
         "'a comment\n#TextFontSize 12\n'another\n#CurrentBook c.txt\n",
         {0, 0, 0, 0, 12, "c.txt"}},
        {"a directive without a space is skipped",
         "#TextFontSize\n#Nothing\n#TextFontSize 10\n",
         {0, 0, 0, 0, 10, ""}},
        {"the later of two directives wins",
         "#TextFontSize 12\n#TextFontSize 16\n",
         {0, 0, 0, 0, 16, ""}},
        {"a fraction is dropped", "#TextFontSize 18.7\n", {0, 0, 0, 0, 18, ""}},
        {"a value that is not a number reads 0",
         "#TextFontSize large\n#Window1Position x,5,y,7\n",
         {0, 5, 0, 7, 0, ""}},
        {"any other line ends the reading",
         "#TextFontSize 12\nplain text\n#TextFontSize 16\n",
         {0, 0, 0, 0, 12, ""}},
        {"unknown directives are ignored", "#Colour red\n#TextFontSize 24\n", {0, 0, 0, 0, 24, ""}},
        {"a last line without a line end",
         "#TextFontSize 12\n#CurrentBook d.txt",
         {0, 0, 0, 0, 12, "d.txt"}},
        {"line ends of another system",
         "#TextFontSize 12\r\n#CurrentBook e.txt\r\n",
         {0, 0, 0, 0, 12, "e.txt"}},
        {"a rectangle beyond what a window can take is held to the window's limits",
         "#Window1Position 2147483647,-99999999999,40000,-5\n",
         {32000, -32000, 32000, 0, 0, ""}},
        {"the largest rectangle a window can take",
         "#Window1Position -32000,32000,32000,32000\n",
         {-32000, 32000, 32000, 32000, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(home->preferences(), QString::fromUtf8(c.file));
        prefs::Preferences p;
        p.load(prefs::usableScreenHeight(surroundings->system));
        EXPECT_EQ(loaded(p), c.expected);
    }
}

TEST_F(PrefsTest, KeepsEveryDirectiveBehindAnEmptySlot) {
    writeFile(home->preferences(), "#TextFontSize 12\n'comment\n#CurrentBook The Book.txt\n");
    prefs::Preferences p;
    // One slot per line: the comment line keeps an entry with an empty name, names are lower-cased
    // without '#', and the text follows the first space. An empty path or a missing file gives
    // false.
    ASSERT_TRUE(p.extractDirectives(home->preferences()));
    ASSERT_EQ(p.directives.size(), 3);
    EXPECT_TRUE(p.directives[0].name.isEmpty());
    EXPECT_EQ(p.directives[1].name, "textfontsize");
    EXPECT_EQ(p.directives[1].text, "12");
    EXPECT_EQ(p.directives[2].name, "currentbook");
    EXPECT_EQ(p.directives[2].text, "The Book.txt");
    EXPECT_FALSE(p.extractDirectives(QString()));
    EXPECT_FALSE(p.extractDirectives(home->path() + "/missing.txt"));
}

TEST_F(PrefsTest, WithoutAFileTakesTheDefaultsAndTheScreenRule) {
    ASSERT_FALSE(QFile::exists(home->preferences()));
    prefs::Preferences p;
    p.load(prefs::usableScreenHeight(surroundings->system));
    const prefs::WindowSize size =
        prefs::defaultWindowSize(prefs::usableScreenHeight(surroundings->system));
    // With no file: position 50,10, size from the screen height, font 18 and no book.
    EXPECT_EQ(loaded(p), (Loaded{50, 10, size.width, size.height, 18, ""}));

    struct Screen {
        int usable, width, height;
    };
    // Thresholds: up to 750 usable pixels gives 670 by 550, 751 to 1150 gives 870 by 700, and from
    // 1151 on gives 870 by 1100.
    for (const Screen& s : {Screen{600, 670, 550}, Screen{700, 670, 550}, Screen{750, 670, 550},
                            Screen{751, 870, 700}, Screen{900, 870, 700}, Screen{1150, 870, 700},
                            Screen{1151, 870, 1100}, Screen{1200, 870, 1100}}) {
        SCOPED_TRACE(s.usable);
        const prefs::WindowSize got = prefs::defaultWindowSize(s.usable);
        EXPECT_EQ(got.width, s.width);
        EXPECT_EQ(got.height, s.height);
    }
}

TEST_F(PrefsTest, WritesThreeLinesThatReadBackTheSame) {
    prefs::Preferences p;
    p.windowTop = 50;
    p.windowLeft = 10;
    p.windowWidth = 870;
    p.windowHeight = 700;
    p.currentBook = "";
    // save takes the font size as its argument. An empty book name is still written, as
    // "#CurrentBook " with a trailing space.
    p.save(18);
    EXPECT_EQ(readFile(home->preferences()),
              "#Window1Position 50,10,870,700\n#TextFontSize 18\n#CurrentBook \n");

    // The "%1" in the name must come back as it was and must not be filled in as a placeholder.
    p.currentBook = "War and Peace %1.txt";
    p.save(12);
    prefs::Preferences readBack;
    readBack.load(prefs::usableScreenHeight(surroundings->system));
    EXPECT_EQ(loaded(readBack), (Loaded{50, 10, 870, 700, 12, "War and Peace %1.txt"}));
}

// Quitting with no preference changed leaves the file as it is; any change
// is written.
TEST_F(PrefsTest, TheSamePreferencesAreNotWrittenAgain) {
    // age stamps this fixed old time on the file, so any later write shows as a newer modification
    // time.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    const auto age = [&] {
        QFile f(home->preferences());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
    };
    const auto modified = [&] { return QFileInfo(home->preferences()).lastModified().toUTC(); };
    prefs::Preferences p;
    p.currentBook = "Emma.txt";
    p.save(18);
    age();
    // The same values are saved again, so the file must not be touched.
    p.save(18);
    EXPECT_EQ(modified(), longAgo) << "nothing changed";
    // Three changes in turn: the font size alone, then the book, then the window top. Each changes
    // one value against the last save and must cause a write.
    for (const auto& change : std::initializer_list<std::function<int()>>{[] { return 14; },
                                                                          [&p] {
                                                                              p.currentBook =
                                                                                  "Persuasion.txt";
                                                                              return 14;
                                                                          },
                                                                          [&p] {
                                                                              p.windowTop += 1;
                                                                              return 14;
                                                                          }}) {
        const int size = change();
        const QByteArray before = readFile(home->preferences()).toUtf8();
        p.save(size);
        EXPECT_NE(modified(), longAgo);
        EXPECT_NE(readFile(home->preferences()).toUtf8(), before);
        age();
    }
    // The last file holds all three changes together.
    EXPECT_EQ(readFile(home->preferences()),
              QStringLiteral("#Window1Position %1,%2,%3,%4\n#TextFontSize 14\n"
                             "#CurrentBook Persuasion.txt\n")
                  .arg(p.windowTop)
                  .arg(p.windowLeft)
                  .arg(p.windowWidth)
                  .arg(p.windowHeight));
}

TEST_F(PrefsTest, SavingMakesAMissingPreferencesFolder) {
    // The preferences file lives under .config; removing that folder shows that save creates it
    // again.
    QDir(home->path() + "/.config").removeRecursively();
    prefs::Preferences p;
    p.textFontSize = 14;
    p.save(14);
    EXPECT_TRUE(readFile(home->preferences()).contains("#TextFontSize 14\n"));
}

// A preferences file that is not a small regular file counts as none: the
// start-up neither hangs on a pipe nor reads a device or a huge file.
TEST_F(PrefsTest, APreferencesFileThatIsNoSmallFileCountsAsNone) {
    const prefs::WindowSize size =
        prefs::defaultWindowSize(prefs::usableScreenHeight(surroundings->system));
    const Loaded defaults{50, 10, size.width, size.height, 18, ""};
    const QString path = home->preferences();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [&] { mkfifo(QFile::encodeName(path).constData(), 0644); }},
        {"a link to /dev/zero", [&] { QFile::link("/dev/zero", path); }},
        {"a folder", [&] { QDir().mkpath(path); }},
        {"larger than 64 KB",
         [&] { writeFile(path, "#TextFontSize 12\n'" + QString(70 * 1024, u'x') + "\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove deletes a file, pipe or link, and rmdir deletes the folder case, so each case
        // starts from nothing.
        QFile::remove(path);
        QDir().rmdir(path);
        c.make();
        prefs::Preferences p;
        p.load(prefs::usableScreenHeight(surroundings->system));
        EXPECT_EQ(loaded(p), defaults);
    }
}

// A settings file kept elsewhere and linked in is still read and written,
// and stays a link.
TEST_F(PrefsTest, ALinkedPreferencesFileIsFollowed) {
    const QString elsewhere = home->path() + "/dotfiles/parlavox2.txt";
    writeFile(elsewhere, "#Window1Position 1,2,870,700\n#TextFontSize 14\n#CurrentBook A.txt\n");
    QDir().mkpath(QFileInfo(home->preferences()).absolutePath());
    ASSERT_TRUE(QFile::link(elsewhere, home->preferences()));
    prefs::Preferences p;
    p.load(prefs::usableScreenHeight(surroundings->system));
    EXPECT_EQ(loaded(p), (Loaded{1, 2, 870, 700, 14, "A.txt"}));
    p.currentBook = "B.txt";
    p.save(16);
    // Saving writes through the link: the link stays, and its target gets the new font and book
    // with the position unchanged.
    EXPECT_TRUE(QFileInfo(home->preferences()).isSymLink());
    EXPECT_EQ(readFile(elsewhere),
              "#Window1Position 1,2,870,700\n#TextFontSize 16\n#CurrentBook B.txt\n");
}

// The preferences were cut short by a full disk once: they are replaced
// whole or not at all.
TEST_F(PrefsTest, AFullDiskKeepsThePreviousPreferences) {
    const QString before =
        "#Window1Position 50,10,870,700\n#TextFontSize 14\n#CurrentBook Emma.txt\n";
    writeFile(home->preferences(), before);
    prefs::Preferences p;
    p.load(prefs::usableScreenHeight(surroundings->system));
    p.currentBook = "Persuasion.txt";
    {
        // Limit 0 makes any write fail. save returns nothing, so the check is that the previous
        // text stays and the folder holds only the preferences file.
        testsupport::FileSizeLimit full(0);
        p.save(18);
    }
    EXPECT_EQ(readFile(home->preferences()), before);
    EXPECT_EQ(QDir(QFileInfo(home->preferences()).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(home->preferences()).fileName()});
}

} // namespace
