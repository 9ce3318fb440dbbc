#include "platform/file_list.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

namespace {

TEST(Numbers, TheNumberAtTheStartOfAText) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case& c : {Case{"12", 12}, Case{"18.7", 18}, Case{"-3.9", -3}, Case{"+42", 42},
                          Case{"1234\n", 1234}, Case{"42\tmore", 42}, Case{"", 0}, Case{"abc", 0},
                          Case{" 5", 0}, Case{".5", 0}, Case{"-", 0}, Case{"99999999999", 2147483647},
                          Case{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(platform::leadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

class TextFileTest : public testsupport::ParlavoxTest {};

TEST_F(TextFileTest, ReadsUtf8AndKeepsOtherEncodingsWhole) {
    const QString dir = home->path();
    QFile utf8(dir + "/utf8.txt");
    ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
    utf8.write(QStringLiteral("été — fin").toUtf8());
    utf8.close();
    EXPECT_EQ(platform::readTextFile(dir + "/utf8.txt"), QStringLiteral("été — fin"));

    QFile latin(dir + "/cp1252.txt");
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    latin.write("caf\xe9 \x93quoted\x94");
    latin.close();
    EXPECT_EQ(platform::readTextFile(dir + "/cp1252.txt"), QStringLiteral("café \u201cquoted\u201d"));

    EXPECT_FALSE(platform::readTextFile(dir + "/missing.txt").has_value());
}

TEST_F(TextFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const QString path = home->path() + "/book.txt";
    ASSERT_TRUE(platform::writeTextFile(path, QStringLiteral("the old text")));
    QString error;
    // A folder cannot be written as a file.
    ASSERT_TRUE(QDir().mkpath(home->path() + "/folder.txt"));
    EXPECT_FALSE(platform::writeTextFile(home->path() + "/folder.txt", QStringLiteral("new"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(platform::writeTextFile(home->path() + "/no/such/folder/book.txt", QStringLiteral("new"), &error));
    EXPECT_EQ(testsupport::readFile(path), "the old text");
    EXPECT_TRUE(platform::writeTextFile(path, QStringLiteral("the new text")));
    EXPECT_EQ(testsupport::readFile(path), "the new text");
}

TEST_F(TextFileTest, FileListNamesEveryEntry) {
    const QString dir = home->path() + "/shelf";
    QDir().mkpath(dir + "/sub folder");
    for (const char* name : {"Emma.txt", ".DS_Store", "readme"}) testsupport::writeFile(dir + "/" + name, "x");
    const platform::FileList list(dir);
    QStringList names;
    for (qsizetype i = 0; i < list.Count(); ++i) names << list.Name(i);
    names.sort();
    EXPECT_EQ(names, (QStringList{".DS_Store", "Emma.txt", "readme", "sub folder"}));
}

} // namespace
