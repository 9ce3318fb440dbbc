#pragma once

#include <QList>
#include <QRect>

namespace platform {

// The usable rectangle of every screen (its area less panels and docks), the
// primary screen first; empty when the platform reports no screen.
QList<QRect> availableScreens();

// Puts other screens in place of the real ones, for tests that need screens
// of several sizes; an empty list puts the real ones back.
void setAvailableScreens(const QList<QRect>& screens);

} // namespace platform
