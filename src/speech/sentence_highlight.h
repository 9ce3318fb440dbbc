#pragma once

#include <QColor>
#include <QPalette>

namespace book_field {
class BookTextField;
}

namespace speech {

// The sentence being read aloud, marked in the book field by a highlight of
// its own (an extra selection): the insertion point and the selection, which
// Stop Reading, Remember Place and the pointer file use, stay as they are.

// Highlights length characters from start and scrolls the field when the
// sentence is out of view.
void showSentence(book_field::BookTextField* field, int start, int length);
// Takes the highlight away, if there is one.
void clearSentence(book_field::BookTextField* field);

// The highlight's colour on a field of this palette: a pale amber on a light
// background, a dark one on a dark background, so that the text keeps its own
// colour and stays easy to read on it.
QColor sentenceColour(const QPalette& palette);

// What the field's accessible description says while a sentence is highlighted.
QString sentenceDescription();

} // namespace speech
