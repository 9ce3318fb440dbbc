#pragma once

#include "book_field/book_field.h"

namespace navigation {

// Selects the hit at 1-based position p, length characters long, and scrolls
// so that the hit's line is the sixth visible one (the field shows its first
// line when the hit lies within the first five). The field gets the focus
// first: a field without focus hides its selection.
void showHit(book_field::BookTextField& field, int p, int length);

// Puts the insertion point at offset without letting the field scroll to it,
// so the top line the caller has just set stays.
void placeCaret(book_field::BookTextField& field, int offset);

} // namespace navigation
