#pragma once

#include "platform/accessibility.h"

#include <QApplication>
#include <QWidget>

// Windows of which there is at most one. None keeps a pointer to itself: the
// open one is found among the application's windows, where Qt keeps it.
// Escape closes them, as it does the desktop's other small windows.
namespace platform {

// The window of type T the program has, if any. A window closed but not yet
// deleted counts, unless openOnly is set.
template <typename T> T* findWindow(bool openOnly = false) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && (!openOnly || !window->isHidden()))
            return window;
    return nullptr;
}

// Brings window to the front, or, when there is none, the new one make
// creates.
template <typename T, typename Make> T* showSingle(T* window, Make make) {
    if (!window) {
        window = make();
        closeOnEscape(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace platform
