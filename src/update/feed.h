#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Reading the update feed: three values, each between a start and an end tag,
// found by plain text search so that the feed may wrap them in anything.
namespace update {

QString startTag(const QString& name);
QString endTag(const QString& name);

// The text between the first start tag of name and the first end tag after
// it, tags matched in any letter case, nothing trimmed or decoded. Empty when
// either tag is missing.
QString returnValue(const QString& content, const QString& name);

// What the check needs from a feed. Nothing when the page is not a feed the
// check can trust: a tag pair missing, or a version that is not a dotted
// number (markup inside it means the tags were not closed where they should
// be).
struct Feed {
    QString currentVersion;
    QString description;
    bool free = false;
};
std::optional<Feed> readFeed(const QString& content);

// The feed's dotted version against the running one, the first three fields
// compared as numbers, a missing or non-numeric field counting 0: below zero
// when the feed names an older version, zero for the same, above zero for a
// newer one.
int compareVersion(QStringView feedVersion, int major, int minor, int bugFix);

// The wording of the upgrade question, as the prompt shows it.
QString upgradeQuestion(const QString& newVersion, const QString& runningVersion, bool free);

// At most max characters of text, the rest replaced by an ellipsis, and no
// run of more than wordMax characters without a place to wrap: a feed may
// hold anything, and the prompt must still fit on the screen.
QString shortened(const QString& text, qsizetype max, qsizetype wordMax);

} // namespace update
