#pragma once

namespace platform {
struct System;
}

namespace prefs {

// The usable height of the primary screen (the screen less panels and docks),
// which picks the default window size.
int usableScreenHeight(const platform::System& system);

} // namespace prefs
