/*
 * Builds the feed, web site, download and mail addresses from compile-time macros, and decides
 * which addresses count as web addresses.
 */
#include "update/addresses.h"

namespace update {

QUrl UpdateServer::feedUrl() const {
    QString base = feedBase.isEmpty() ? QStringLiteral(PARLAVOX_UPDATE_BASE_URL) : feedBase;
    // Trailing slashes go, so a base ending in "/x//" gives ".../x/Updates/parlavox.xml".
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + QStringLiteral("/Updates/parlavox.xml"));
}

QUrl webSite() {
    return QUrl(QStringLiteral(PARLAVOX_WEB_SITE_URL));
}

QUrl downloadPage() {
    return QUrl(QStringLiteral(PARLAVOX_DOWNLOAD_URL));
}

QUrl authorMail() {
    return QUrl(QStringLiteral("mailto:") + QStringLiteral(PARLAVOX_AUTHOR_EMAIL));
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

} // namespace update
