#include "navigation/book_view.h"

namespace navigation {

void showHit(platform::BookTextField& field, int p, int length) {
    field.setFocus();
    field.setSelection(p - 1, length);
    field.setScrollPosition(field.lineNumberOf(p - 1) - 5);
}

void placeCaret(platform::BookTextField& field, int offset) {
    const int top = field.scrollPosition();
    field.setSelection(offset, 0);
    field.setScrollPosition(top);
}

} // namespace navigation
