#pragma once

#include <QList>
#include <QRect>

namespace platform {

// The usable rectangle of every screen (its area less panels and docks), the
// primary screen first; empty when the platform reports no screen.
QList<QRect> availableScreens();

} // namespace platform
