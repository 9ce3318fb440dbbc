#pragma once

#include "platform/accessibility.h"

// Windows of which there is at most one: asking for one creates it or brings
// the open one to the front. slot is the window's own pointer (a plain
// pointer its destructor clears, or a QPointer); make creates a new one.
// Escape closes them, as it does the desktop's other small windows.
namespace platform {

template <typename Slot, typename Make> auto showSingle(Slot& slot, Make make) {
    if (!slot) {
        slot = make();
        closeOnEscape(&*slot);
    }
    auto* window = &*slot;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace platform
