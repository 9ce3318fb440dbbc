/*
 * Reads the first listed screen's height, which picks the default window size.
 */
#include "prefs/screen_height.h"

#include "platform/system.h"

namespace prefs {

int usableScreenHeight(const platform::System& system) {
    return system.screens().value(0).height();
}

} // namespace prefs
