/*
 * Unit tests for the update feed's text helpers and addresses. They cover reading a tag's value,
 * comparing a dotted version with the running numbers, accepting or rejecting a whole feed,
 * cutting long texts, and wording the upgrade question. Most tests are tables of inputs and
 * expected outputs checked in a loop that reports the failing input.
 */
#include "base/version.h"
#include "update/addresses.h"
#include "update/feed.h"

#include <gtest/gtest.h>

using update::returnValue;

TEST(FeedValues, ValueIsTheExactTextBetweenTheTagsInAnyLetterCase) {
    struct Case {
        const char* content;
        const char* tag;
        const char* value;
    } cases[] = {
        {"<feed><CurrentVersion>2.3.0</CurrentVersion></feed>", "CurrentVersion", "2.3.0"},
        {"<currentversion>2.3</currentversion>", "CurrentVersion", "2.3"},
        {"<FREE>yes</free>", "Free", "yes"},
        // Nothing trimmed, nothing decoded.
        {"<Description> a &amp; b\n</Description>", "Description", " a &amp; b\n"},
        {"<Free></Free>", "Free", ""},
        // The first start tag wins; the end tag is searched after it.
        {"</Free><Free>No</Free><Free>Yes</Free>", "Free", "No"},
        // A missing start or end tag gives nothing.
        {"<html>Not found</html>", "CurrentVersion", ""},
        {"<CurrentVersion>2.3.0", "CurrentVersion", ""},
        {"", "Free", ""},
    };
    // Tag names match in any letter case, even mismatched between start and end tag as in
    // <FREE>yes</free>. The value is the raw text between the tags.
    for (const Case& c : cases)
        EXPECT_EQ(returnValue(QString::fromUtf8(c.content), QString::fromLatin1(c.tag)),
                  QString::fromUtf8(c.value))
            << c.content;
}

TEST(FeedValues, VersionsCompareNumericallyFieldByField) {
    struct Case {
        const char* feed;
        int order; // against 2.2.1
    } cases[] = {
        {"2.2.1", 0},  {"2.2.1.7", 0},  {"02.2.1", 0},        {"2.2.1beta", 0},
        {"2.2.2", 1},  {"2.3.1", 1},    {"3.2.1", 1},         {"2.10.0", 1},
        {"2.2.10", 1}, {"3", 1},        {"99999999999.0", 1}, {"2.1.9", -1},
        {"2.2", -1},   {"1.99.99", -1}, {"2.2.0.9", -1},      {"", -1},
        {"x.y.z", -1},
    };
    for (const Case& c : cases) {
        const int order = update::compareVersion(QString::fromLatin1(c.feed), 2, 2, 1);
        // Only the sign is checked: (order > 0) - (order < 0) maps any positive result to 1 and
        // any negative result to -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.feed;
    }
    // Missing and non-numeric fields count 0.
    EXPECT_EQ(update::compareVersion(u"2.2", 2, 2, 0), 0);
    // 2.x. splits into 2, x and an empty field; the last two count 0, so it equals 2.0.0.
    EXPECT_EQ(update::compareVersion(u"2", 2, 0, 0), 0);
    EXPECT_EQ(update::compareVersion(u"2.x.", 2, 0, 0), 0);
}

// A feed needs matching start and end tags for CurrentVersion, Description and Free. The version
// must be a dotted number: empty, a word, a leading space or nested tags make the feed unreadable.
// Free is true for Yes and false for no or empty, and a self-closing <Description/> does not hide
// a later full pair.
TEST(FeedValues, AFeedNeedsAllThreeTagPairsAndADottedNumber) {
    struct Case {
        const char* content;
        bool readable;
        const char* version;
        bool free;
    } cases[] = {
        {"<Parlavox><CurrentVersion>2.3.0</CurrentVersion><Description>d</Description><Free>Yes</"
         "Free>"
         "</Parlavox>",
         true, "2.3.0", true},
        {"<currentversion>2.3</currentversion><description></description><free>no</free>", true,
         "2.3", false},
        {"<CurrentVersion>3</CurrentVersion><Description/><Description></Description><Free></Free>",
         true, "3", false},
        {"", false, "", false},
        {"<html><body>Welcome</body></html>", false, "", false},
        {"<CurrentVersion>2.3.0</CurrentVersion><Description>d</Description>", false, "", false},
        {"<CurrentVersion>2.3.0</CurrentVersion><Free>Yes</Free>", false, "", false},
        {"<CurrentVersion>2.3.0<Description>d</Description><Free>Yes</Free></CurrentVersion>",
         false, "", false},
        {"<CurrentVersion>2.3.0</Current><Description>d</Description><Free>Yes</Free>", false, "",
         false},
        {"<CurrentVersion></CurrentVersion><Description>d</Description><Free>Yes</Free>", false, "",
         false},
        {"<CurrentVersion>latest</CurrentVersion><Description>d</Description><Free>Yes</Free>",
         false, "", false},
        {"<CurrentVersion> 2.3</CurrentVersion><Description>d</Description><Free>Yes</Free>", false,
         "", false},
    };
    for (const Case& c : cases) {
        const auto feed = update::readFeed(QString::fromUtf8(c.content));
        // An ASSERT stops at the first row whose readability differs, since a missing feed has no
        // fields to check.
        ASSERT_EQ(feed.has_value(), c.readable) << c.content;
        if (!feed) continue;
        EXPECT_EQ(feed->currentVersion, QString::fromLatin1(c.version)) << c.content;
        EXPECT_EQ(feed->free, c.free) << c.content;
    }
}

// The second argument bounds the length before the ellipsis and the third the longest run without
// a break. For example, abcdefgh cut at 5 gives abcde plus an ellipsis. With runs of 3, abcdefg
// hij gets a zero-width space after abc and after def, and g hij already has its space.
TEST(FeedValues, LongFeedTextsAreCutAndGivenPlacesToWrap) {
    const QChar ellipsis(0x2026);
    const QChar zwsp(0x200b);
    EXPECT_EQ(update::shortened(QStringLiteral("2.3.0"), 40, 40), QStringLiteral("2.3.0"));
    EXPECT_EQ(update::shortened(QStringLiteral("abcdefgh"), 5, 40),
              QStringLiteral("abcde") + ellipsis);
    EXPECT_EQ(update::shortened(QStringLiteral("abcdefg hij"), 100, 3),
              QStringLiteral("abc") + zwsp + QStringLiteral("def") + zwsp +
                  QStringLiteral("g hij"));
    // A character outside the basic plane is never split.
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");
    // Cutting ab plus the clef at 3 would split the clef's surrogate pair, so the whole character
    // goes and ab remains before the ellipsis.
    EXPECT_EQ(update::shortened(QStringLiteral("ab") + clef, 3, 40),
              QStringLiteral("ab") + ellipsis);
    // With runs of 2, the break after a would fall inside the clef, so it comes after the whole
    // character instead.
    EXPECT_EQ(update::shortened(QStringLiteral("a") + clef + clef, 100, 2),
              QStringLiteral("a") + clef[0] + clef[1] + zwsp + clef + QString());

    const QString huge(10000, u'x');
    const QString cut = update::shortened(huge, 600, 40);
    // 600 kept characters, one ellipsis and at most one break per 40 characters: 600 + 1 + 15 =
    // 616.
    EXPECT_LE(cut.size(), 600 + 1 + 600 / 40);
    EXPECT_TRUE(cut.endsWith(ellipsis));
}

// Free selects a free upgrade with this update; otherwise the text names a paid upgrade and the
// trial version.
TEST(FeedValues, UpgradeQuestionWording) {
    EXPECT_EQ(update::upgradeQuestion(QStringLiteral("2.3.0"), QStringLiteral("2.2.1"), true),
              QStringLiteral("Version 2.3.0 is now available. (You are using version 2.2.1.) "
                             "This is a free upgrade. Would you like to automatically download "
                             "this update (using your web browser)?"));
    EXPECT_EQ(update::upgradeQuestion(QStringLiteral("3.0"), QStringLiteral("2.2.1"), false),
              QStringLiteral("Version 3.0 is now available. (You are using version 2.2.1.) "
                             "This is a paid upgrade. Would you like to automatically download "
                             "the trial version (using your web browser)?"));
}

TEST(VersionInformation, ShortAndLongTextsFollowTheNumbers) {
    const QString shortText = QString::fromLatin1(version::Short);
    EXPECT_EQ(
        shortText,
        QStringLiteral("%1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::BugFix));
    const QString longText = QString::fromLatin1(version::Long);
    ASSERT_TRUE(longText.startsWith(shortText + u' ')) << longText.toStdString();
    // The long text must add something after the short one and its space.
    EXPECT_GT(longText.size(), shortText.size() + 1);
}

TEST(UpdateAddresses, FeedPathFollowsTheBaseAndOnlyWebAddressesCount) {
    update::UpdateServer server;
    server.feedBase = QStringLiteral("http://127.0.0.1:8080/");
    // The feed path is appended to the base without doubling the base's trailing slash.
    EXPECT_EQ(server.feedUrl(), QUrl(QStringLiteral("http://127.0.0.1:8080/Updates/parlavox.xml")));
    server.feedBase.clear();
    // With an empty base the built-in https address is used.
    EXPECT_EQ(server.feedUrl().scheme(), QStringLiteral("https"));
    EXPECT_EQ(server.feedUrl().path(), QStringLiteral("/Updates/parlavox.xml"));

    EXPECT_TRUE(update::isWebAddress(update::downloadPage()));
    EXPECT_TRUE(update::isWebAddress(update::webSite()));
    EXPECT_EQ(update::authorMail().scheme(), QStringLiteral("mailto"));
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.org",
                            "ftp://example.org/x", "https://"})
        EXPECT_FALSE(update::isWebAddress(QUrl(QString::fromLatin1(bad)))) << bad;
}
