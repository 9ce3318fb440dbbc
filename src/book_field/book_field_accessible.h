#pragma once

namespace book_field {

// Makes assistive technology read the book field through the field's own
// geometry (see book_field_accessible.cpp). Runs at start-up by itself; the
// field calls it too, which keeps it in the program, and a second call
// changes nothing.
void installBookFieldAccessible();

} // namespace book_field
