#pragma once

#include <QString>
#include <optional>

namespace platform {

// Reads a whole text file. UTF-8 is expected; a file that is not valid UTF-8
// (put there by other means) is read as Windows-1252 so that no character is
// lost or replaced. A leading byte-order mark is kept as part of the text only
// when the file is not UTF-8. Returns nothing when the file cannot be read.
std::optional<QString> readTextFile(const QString& path);

// Replaces a file with the given text, encoded as UTF-8, through a temporary
// file and a rename: a failed write leaves the previous file whole. On failure
// returns false and, when asked, a short reason a user can read.
bool writeTextFile(const QString& path, const QString& text, QString* error = nullptr);

} // namespace platform
