#include "navigation/book_view.h"

namespace navigation {

void showHit(book_field::BookTextField& field, int p, int length) {
    field.setFocus();
    field.setSelection(p - 1, length);
    // Right after a book is opened its lines may still be counted: the hit
    // shows at once all the same.
    field.showLineOf(p - 1, 5);
}

void placeCaret(book_field::BookTextField& field, int offset) {
    const int top = field.scrollPosition();
    field.setSelection(offset, 0);
    field.setScrollPosition(top);
}

} // namespace navigation
