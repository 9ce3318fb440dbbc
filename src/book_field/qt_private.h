#pragma once

namespace book_field {

// Whether the book field takes its fast path through Qt's private classes:
// the document fill's own trees, reading a stretch from the document's
// buffer, and counting display lines with the font engine's measures. Private headers hold only
// for the very Qt they come with, so the fast path is on only when
//   - the program was built with it (the build option PARLAVOX_QT_PRIVATE,
//     on by default; off, no private header is even included),
//   - the Qt running is the one built with, and
//   - PARLAVOX_QT_PRIVATE=0 is not set in the environment.
// Decided once, on the first call. Every use of a private class asks here
// first; the public classes give the same results, only slower.
bool qtPrivateOn();

} // namespace book_field
