#pragma once

#include <QString>
#include <QUrl>

// The addresses of the update check and the about window, set by the build.
namespace update {

// Where the update check asks, and how long it waits for a sign of life:
// the build's address and half a minute, unless a test points it at a
// server of its own.
struct UpdateServer {
    // Empty for the build's address.
    QString feedBase;
    int noAnswerMs = 30000;
    // The feed: the base address followed by "/Updates/parlavox.xml".
    QUrl feedUrl() const;
};

QUrl webSite();
QUrl downloadPage();
QUrl authorMail();

// Only web addresses are handed to the browser from the update prompt.
bool isWebAddress(const QUrl& url);

} // namespace update
