#pragma once

#include <QString>
#include <QUrl>

// The addresses of the update check and the about window, set by the build.
namespace update {

// The feed: the base address followed by "/Updates/parlavox.xml".
QUrl feedUrl();
// Replaces the build's base address of the feed (the tests point it at a
// server of their own); an empty text puts the build's address back.
void setFeedBase(const QString& base);

QUrl webSite();
QUrl downloadPage();
QUrl authorMail();

// Only web addresses are handed to the browser from the update prompt.
bool isWebAddress(const QUrl& url);

} // namespace update
