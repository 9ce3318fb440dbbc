#pragma once

#include <QString>
#include <QStringView>

// Reading the update feed: three values, each between a start and an end tag,
// found by plain text search so that the feed may wrap them in anything.
namespace update {

QString startTag(const QString& name);
QString endTag(const QString& name);

// The text between the first start tag of name and the first end tag after
// it, tags matched in any letter case, nothing trimmed or decoded. Empty when
// either tag is missing.
QString returnValue(const QString& content, const QString& name);

// Whether the feed's dotted version names the running one: the first three
// fields compared as numbers, a missing or non-numeric field counting 0.
// Equality only, so an older feed version is not current either.
bool isCurrentVersion(QStringView feedVersion, int major, int minor, int bugFix);

// The wording of the upgrade question, as the prompt shows it.
QString upgradeQuestion(const QString& newVersion, const QString& runningVersion, bool free);

} // namespace update
