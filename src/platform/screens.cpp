#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

QList<QRect>& replacement() {
    static QList<QRect> screens;
    return screens;
}

} // namespace

QList<QRect> availableScreens() {
    if (!replacement().isEmpty()) return replacement();
    QList<QRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) screens.append(screen->availableGeometry());
    return screens;
}

void setAvailableScreens(const QList<QRect>& screens) {
    replacement() = screens;
}

} // namespace platform
