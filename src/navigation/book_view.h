#pragma once

#include "book_field/book_field.h"

#include <QLineEdit>

namespace navigation {

// Selects the hit at 1-based position p, length characters long, and scrolls
// so that the hit's line is the sixth visible one (the field shows its first
// line when the hit lies within the first five). The field gets the focus
// first: a field without focus hides its selection.
void showHit(book_field::BookTextField& field, int p, int length);

// Puts the insertion point at offset without letting the field scroll to it,
// so the top line the caller has just set stays.
void placeCaret(book_field::BookTextField& field, int offset);

// Whether the line holding the insertion point is wholly in view.
bool caretInView(book_field::BookTextField& field);

// line, kept between the field's first line and the top line of its last
// page, the furthest the field scrolls.
int clampTopLine(book_field::BookTextField& field, int line);

// The hidden hit fields and the search field drive the buttons through their
// change handlers, and every assignment the program makes must run them;
// QLineEdit notifies only when the text really changes, so an unchanged text
// calls the handler directly.
template <typename Handler>
void setFieldText(QLineEdit& field, const QString& text, Handler handler) {
    if (field.text() == text)
        handler();
    else
        field.setText(text);
}

} // namespace navigation
