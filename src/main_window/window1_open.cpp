#include "app/module1.h"
#include "main_window/layout.h"
#include "main_window/window1.h"
#include "prefs/pref_module.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// A stored rectangle that lies off every screen would open an invisible
// window; such a window goes to the top left of the primary screen instead.
QPoint visiblePosition(const QRect& wanted) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(wanted)) return wanted.topLeft();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return wanted.topLeft();
    return primary->availableGeometry().topLeft() + QPoint(10, 50);
}

} // namespace

void Window1::applyPreferredGeometry() {
    // The window never takes a size below its designed minimum, whatever the
    // preferences say; the layout case still follows the stored height.
    const int w = std::max(prefModule.Window1Width, layout::DesignWidth);
    const int h = std::max(prefModule.Window1Height, layout::DesignHeight);
    applyGeometry(w, h);
    move(visiblePosition(QRect(prefModule.Window1Left, prefModule.Window1Top, w, h)));

    const int size = prefModule.TextFontSize;
    if (const auto step = layout::stepFor(size, prefModule.Window1Height)) {
        checkFontSizeItem(size);
        Module1.ScrollDelta = step->pageStep;
        BookField->resize(BookField->width(), step->fieldHeight);
    }
}

void Window1::Event_Open() {
    applyPreferredGeometry();
    restoreCurrentBook();
}
