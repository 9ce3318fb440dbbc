#include "navigation/book_view.h"

namespace navigation {

void showHit(platform::BookTextField& field, int p, int length) {
    field.setFocus();
    field.setSelection(p - 1, length);
    // Right after a book is opened its lines may still be counted: the hit
    // shows at once all the same.
    field.showLineOf(p - 1, 5);
}

void placeCaret(platform::BookTextField& field, int offset) {
    const int top = field.scrollPosition();
    field.setSelection(offset, 0);
    field.setScrollPosition(top);
}

bool caretInView(platform::BookTextField& field) {
    // By line numbers: the field's cursorRect places only the top paragraph
    // truly.
    const int line = field.lineNumberOf(field.selStart());
    const int top = field.scrollPosition();
    const int shown = field.viewport()->height() / std::max(field.fontMetrics().lineSpacing(), 1);
    return line >= top && line < top + shown;
}

} // namespace navigation
