/*
 * Lists each screen's available geometry, the primary screen first.
 */
#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

QList<QRect> availableScreens() {
    QList<QRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.append(primary->availableGeometry());
    // Skipping the primary here keeps it from appearing twice.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) screens.append(screen->availableGeometry());
    return screens;
}

} // namespace platform
