#include "prefs/screen_height.h"

#include "platform/screens.h"

namespace prefs {

int usableScreenHeight() {
    return platform::availableScreens().value(0).height();
}

} // namespace prefs
