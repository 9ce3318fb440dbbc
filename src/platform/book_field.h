#pragma once

#include <QPlainTextEdit>

namespace platform {

class SpellHighlighter;

// The book's text area: a plain-text editor with exactly the operations the
// program uses. Offsets are 0-based characters of text(); line numbers are
// display lines as the field wraps them, counted from 0, in the same numbering
// as the scroll position (the top visible line).
class BookTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BookTextField(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    void appendText(const QString& text);
    int textLength() const;

    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Puts the insertion point at start (clamped to the text) and selects
    // length characters from there.
    void setSelection(int start, int length = 0);

    // The display line that holds the character at offset (clamped).
    int lineNumberOf(int offset);
    // The top visible line.
    int scrollPosition();
    // Makes line the top visible line; values past the end show the end.
    void setScrollPosition(int line);
    // Number of display lines of the whole text.
    int lineCount();

    int textSize() const;
    void setTextSize(int points);

    // Underlines misspelt words on screen; never changes the text.
    SpellHighlighter* spelling() const { return spelling_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Exact line numbers need the paragraphs before a place laid out; the
    // field lays out the rest only as it is shown. laidOut_ counts the
    // leading paragraphs known to be laid out at the current width and font.
    void layOutThrough(int blockNumber);
    void layOutLines(int lastLine);
    void forgetLayoutFrom(int blockNumber);
    int laidOut_ = 0;
    SpellHighlighter* spelling_ = nullptr;
};

} // namespace platform
