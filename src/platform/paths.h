#pragma once

#include <QString>

namespace platform {

// The user's Documents folder (XDG_DOCUMENTS_DIR, normally ~/Documents).
QString documentsFolder();

// The folder for per-user preferences (the XDG config folder, normally
// ~/.config).
QString preferencesFolder();

} // namespace platform
