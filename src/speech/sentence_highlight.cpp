/*
 * Marks the sentence being read with an extra selection that carries a private property, so any
 * other extra selections the field has are kept. While the sentence is shown, the field's
 * accessible description is swapped for the reading one. The original description is kept in a
 * dynamic property, and that property's presence also tells clearSentence that there is a
 * highlight to take away.
 */
#include "speech/sentence_highlight.h"

#include "book_field/book_field.h"

#include <QTextBlock>
#include <QTextEdit>

namespace speech {

namespace {

// Marks our extra selection among any others the field has.
constexpr int SentenceProperty = QTextFormat::UserProperty + 16;
// The field's own accessible description while ours stands in for it.
constexpr char SavedDescription[] = "parlavoxDescriptionBeforeReading";

// Both showSentence and clearSentence start from this list, so the field never holds more than one
// sentence highlight.
QList<QTextEdit::ExtraSelection> othersOf(book_field::BookTextField* field) {
    QList<QTextEdit::ExtraSelection> others = field->extraSelections();
    others.removeIf(
        [](const QTextEdit::ExtraSelection& s) { return s.format.hasProperty(SentenceProperty); });
    return others;
}

void keepInView(book_field::BookTextField* field, const QTextCursor& sentence) {
    QTextCursor first(sentence);
    first.setPosition(sentence.selectionStart());
    QTextCursor last(sentence);
    last.setPosition(sentence.selectionEnd());
    const QRect view = field->viewport()->rect();
    const QRect top = field->cursorRect(first);
    const QRect bottom = field->cursorRect(last);
    // The view scrolls only when the sentence's first or last edge falls outside the viewport, so
    // a sentence already on screen leaves the view where it is.
    if (top.top() >= view.top() && bottom.bottom() <= view.bottom()) return;
    field->showLineOf(sentence.selectionStart());
}

} // namespace

QColor sentenceColour(const QPalette& palette) {
    // A Base colour with lightness below 0.5 counts as a dark background.
    const bool dark = palette.color(QPalette::Base).lightnessF() < 0.5;
    return dark ? QColor(0x6b, 0x4f, 0x00) : QColor(0xff, 0xd8, 0x4d);
}

QString sentenceDescription() {
    return QStringLiteral("The sentence being read aloud is highlighted.");
}

void showSentence(book_field::BookTextField* field, int start, int length) {
    const int size = field->textLength();
    // Start is clamped to the text and length to what remains: with size 100, start 95 and length
    // 20, the highlight covers 95 to 100.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    QTextEdit::ExtraSelection s;
    s.cursor = QTextCursor(field->document());
    s.cursor.setPosition(start);
    s.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    s.format.setBackground(sentenceColour(field->palette()));
    // Setting the foreground to the palette's Text colour keeps the text's own colour on the
    // highlight.
    s.format.setForeground(field->palette().color(QPalette::Text));
    s.format.setProperty(SentenceProperty, true);
    auto all = othersOf(field);
    all.append(s);
    field->setExtraSelections(all);

    // The description is saved only when none is stored yet, so consecutive sentences never
    // overwrite the original with the reading description.
    if (!field->property(SavedDescription).isValid())
        field->setProperty(SavedDescription, field->accessibleDescription());
    field->setAccessibleDescription(sentenceDescription());
    keepInView(field, s.cursor);
}

void clearSentence(book_field::BookTextField* field) {
    const QVariant saved = field->property(SavedDescription);
    // With no saved description there is no highlight, so nothing is changed.
    if (!saved.isValid()) return;
    field->setExtraSelections(othersOf(field));
    field->setAccessibleDescription(saved.toString());
    // Setting an invalid QVariant removes the dynamic property, so the next showSentence saves the
    // description afresh.
    field->setProperty(SavedDescription, QVariant());
}

} // namespace speech
