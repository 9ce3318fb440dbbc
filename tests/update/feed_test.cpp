#include "app/version.h"
#include "update/addresses.h"
#include "update/feed.h"

#include <gtest/gtest.h>

using update::isCurrentVersion;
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
    for (const Case& c : cases)
        EXPECT_EQ(returnValue(QString::fromUtf8(c.content), QString::fromLatin1(c.tag)),
                  QString::fromUtf8(c.value))
            << c.content;
}

TEST(FeedValues, VersionIsCurrentOnlyWhenTheFirstThreeFieldsEqualTheRunningOne) {
    struct Case {
        const char* feed;
        bool current;
    } cases[] = {
        {"2.2.1", true},   {"2.2.1.7", true}, {"02.2.1", true}, {"2.2.1beta", true},
        {"2.2.2", false},  {"2.3.1", false},  {"3.2.1", false}, {"2.1.9", false},
        {"2.2", false},    {"", false},       {"x.y.z", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCurrentVersion(QString::fromLatin1(c.feed), 2, 2, 1), c.current) << c.feed;

    // Missing and non-numeric fields count 0.
    EXPECT_TRUE(isCurrentVersion(u"2.2", 2, 2, 0));
    EXPECT_TRUE(isCurrentVersion(u"2", 2, 0, 0));
    EXPECT_TRUE(isCurrentVersion(u"2.x.", 2, 0, 0));
    EXPECT_TRUE(isCurrentVersion(u"", 0, 0, 0));
}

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
    EXPECT_EQ(shortText, QStringLiteral("%1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::BugFix));
    const QString longText = QString::fromLatin1(version::Long);
    ASSERT_TRUE(longText.startsWith(shortText + u' ')) << longText.toStdString();
    EXPECT_GT(longText.size(), shortText.size() + 1);
}

TEST(UpdateAddresses, FeedPathFollowsTheBaseAndOnlyWebAddressesCount) {
    update::setFeedBase(QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(update::feedUrl(), QUrl(QStringLiteral("http://127.0.0.1:8080/Updates/parlavox.xml")));
    update::setFeedBase({});
    EXPECT_EQ(update::feedUrl().scheme(), QStringLiteral("https"));
    EXPECT_EQ(update::feedUrl().path(), QStringLiteral("/Updates/parlavox.xml"));

    EXPECT_TRUE(update::isWebAddress(update::downloadPage()));
    EXPECT_TRUE(update::isWebAddress(update::webSite()));
    EXPECT_EQ(update::authorMail().scheme(), QStringLiteral("mailto"));
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.org",
                            "ftp://example.org/x", "https://"})
        EXPECT_FALSE(update::isWebAddress(QUrl(QString::fromLatin1(bad)))) << bad;
}
