#include "update/feed.h"

#include "platform/numbers.h"

#include <QList>

namespace update {

QString startTag(const QString& name) { return QStringLiteral("<") + name + QStringLiteral(">"); }

QString endTag(const QString& name) { return QStringLiteral("</") + name + QStringLiteral(">"); }

QString returnValue(const QString& content, const QString& name) {
    const QString start = startTag(name);
    const qsizetype at = content.indexOf(start, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype first = at + start.size();
    const qsizetype end = content.indexOf(endTag(name), first, Qt::CaseInsensitive);
    if (end < 0) return {};
    return content.mid(first, end - first);
}

bool isCurrentVersion(QStringView feedVersion, int major, int minor, int bugFix) {
    const auto fields = feedVersion.split(u'.');
    const int running[3] = {major, minor, bugFix};
    for (int i = 0; i < 3; ++i) {
        const int value = i < fields.size() ? platform::leadingInt(fields[i]) : 0;
        if (value != running[i]) return false;
    }
    return true;
}

QString upgradeQuestion(const QString& newVersion, const QString& runningVersion, bool free) {
    QString text = QStringLiteral("Version ") + newVersion + QStringLiteral(" is now available. ") +
                   QStringLiteral("(You are using version ") + runningVersion + QStringLiteral(".) ");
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

} // namespace update
