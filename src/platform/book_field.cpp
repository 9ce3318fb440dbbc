#include "platform/book_field.h"

#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace platform {

BookTextField::BookTextField(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // Exact display-line numbers need every paragraph laid out. Without
    // shaping (which Latin text does not need) that takes well under half
    // the time on a 3 MB book; the glyphs look the same.
    QFont f = font();
    f.setStyleStrategy(QFont::PreferNoShaping);
    setFont(f);
    // The field only ever holds plain text; QPlainTextEdit pastes the plain
    // text of whatever is on the clipboard, never a browser's HTML.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (removed || added) layoutDirty_ = true;
            });
}

void BookTextField::setText(const QString& text) {
    setPlainText(text);
    layoutDirty_ = true;
}

void BookTextField::appendText(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    layoutDirty_ = true;
}

int BookTextField::textLength() const { return document()->characterCount() - 1; }

int BookTextField::selStart() const { return textCursor().selectionStart(); }

int BookTextField::selLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString BookTextField::selText() const {
    // QTextCursor::selectedText uses U+2029 for line breaks; the book's own
    // text uses line feeds.
    return text().mid(selStart(), selLength());
}

void BookTextField::setSelection(int start, int length) {
    const int end = textLength();
    start = std::clamp(start, 0, end);
    const int stop = std::clamp(start + std::max(length, 0), start, end);
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(stop, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void BookTextField::ensureLaidOut() {
    if (!layoutDirty_) return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (layout) {
        for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
            layout->ensureBlockLayout(b);
    }
    layoutDirty_ = false;
}

int BookTextField::lineNumberOf(int offset) {
    ensureLaidOut();
    offset = std::clamp(offset, 0, textLength());
    const QTextBlock block = document()->findBlock(offset);
    if (!block.isValid()) return 0;
    const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int BookTextField::scrollPosition() {
    ensureLaidOut();
    return verticalScrollBar()->value();
}

void BookTextField::setScrollPosition(int line) {
    ensureLaidOut();
    verticalScrollBar()->setValue(std::max(line, 0));
}

int BookTextField::lineCount() {
    ensureLaidOut();
    return document()->lineCount();
}

int BookTextField::textSize() const { return font().pointSize(); }

void BookTextField::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    layoutDirty_ = true;
}

void BookTextField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    layoutDirty_ = true;
}

void BookTextField::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) layoutDirty_ = true;
}

} // namespace platform
