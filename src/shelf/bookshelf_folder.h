#pragma once

#include <QString>

namespace shelf {

inline constexpr const char* FolderName = "My Bookshelf";

// The bookshelf folder: "My Bookshelf" in the user's Documents folder.
QString folder();

} // namespace shelf
