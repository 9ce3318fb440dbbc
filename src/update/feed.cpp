/*
 * Pulls three values out of the update feed by case-insensitive text search, checks them into a
 * Feed, compares the feed's version with the running one, and builds and trims the texts of the
 * upgrade prompt. valueOf does the search for both returnValue and readFeed. compareVersion and
 * shortened work on their own inputs and share no state.
 */
#include "update/feed.h"

#include "platform/numbers.h"

#include <QList>

namespace update {

QString startTag(const QString& name) {
    return QStringLiteral("<") + name + QStringLiteral(">");
}

QString endTag(const QString& name) {
    return QStringLiteral("</") + name + QStringLiteral(">");
}

namespace {

// Only the first start tag counts, and the end tag is sought after it: in "<Free>Yes</free>" the
// result is "Yes".
std::optional<QString> valueOf(const QString& content, const QString& name) {
    const QString start = startTag(name);
    const qsizetype at = content.indexOf(start, 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    const qsizetype first = at + start.size();
    const qsizetype end = content.indexOf(endTag(name), first, Qt::CaseInsensitive);
    if (end < 0) return std::nullopt;
    return content.mid(first, end - first);
}

bool isDottedNumber(const QString& version) {
    // Checks only that the first character is a digit and that no angle bracket appears; "v2" and
    // "2.1<b>" fail.
    if (version.isEmpty() || version[0] < u'0' || version[0] > u'9') return false;
    return !version.contains(u'<') && !version.contains(u'>');
}

} // namespace

QString returnValue(const QString& content, const QString& name) {
    return valueOf(content, name).value_or(QString());
}

std::optional<Feed> readFeed(const QString& content) {
    const auto version = valueOf(content, QStringLiteral("CurrentVersion"));
    const auto description = valueOf(content, QStringLiteral("Description"));
    const auto free = valueOf(content, QStringLiteral("Free"));
    // All three tag pairs must be found and the version must pass isDottedNumber before a Feed is
    // made.
    if (!version || !description || !free || !isDottedNumber(*version)) return std::nullopt;
    return Feed{*version, *description,
                free->compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0};
}

int compareVersion(QStringView feedVersion, int major, int minor, int bugFix) {
    const auto fields = feedVersion.split(u'.');
    const int running[3] = {major, minor, bugFix};
    for (int i = 0; i < 3; ++i) {
        const int value = i < fields.size() ? platform::leadingInt(fields[i]) : 0;
        // The first field that differs decides. The feed "2.1" against 2.1.0 gives 0, because the
        // missing third field counts 0; against 2.1.3 that 0 is below 3 and gives -1.
        if (value != running[i]) return value < running[i] ? -1 : 1;
    }
    return 0;
}

QString upgradeQuestion(const QString& newVersion, const QString& runningVersion, bool free) {
    QString text = QStringLiteral("Version ") + newVersion + QStringLiteral(" is now available. ") +
                   QStringLiteral("(You are using version ") + runningVersion +
                   QStringLiteral(".) ");
    if (free)
        text += QStringLiteral("This is a free upgrade. ") +
                QStringLiteral("Would you like to automatically download ") +
                QStringLiteral("this update (using your web browser)?");
    else
        text += QStringLiteral("This is a paid upgrade. ") +
                QStringLiteral("Would you like to automatically download ") +
                QStringLiteral("the trial version (using your web browser)?");
    return text;
}

QString shortened(const QString& text, qsizetype max, qsizetype wordMax) {
    QString cut = text;
    if (text.size() > max) {
        // Never half of a character written as a surrogate pair.
        const qsizetype keep = text[max - 1].isHighSurrogate() ? max - 1 : max;
        cut = text.left(keep) + QChar(0x2026);
    }
    // A zero-width space lets the line wrap where nothing else would.
    QString out;
    // wordMax is a divisor here and must be above zero.
    out.reserve(cut.size() + cut.size() / wordMax);
    qsizetype run = 0;
    for (QChar c : cut) {
        run = c.isSpace() ? 0 : run + 1;
        // With wordMax 3, "abcdefg" gets a break before "d" and before "g". A low surrogate is
        // never split from its pair; the break moves to the next character.
        if (run > wordMax && !c.isLowSurrogate()) {
            out.append(QChar(0x200b));
            run = 1;
        }
        out.append(c);
    }
    return out;
}

} // namespace update
