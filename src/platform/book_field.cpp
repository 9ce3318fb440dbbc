#include "platform/book_field.h"

#include "platform/spell_highlighter.h"

#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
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
            [this](int position, int removed, int added) {
                if (removed || added) forgetLayoutFrom(document()->findBlock(position).blockNumber());
            });
    spelling_ = new SpellHighlighter(this);
}

void BookTextField::setText(const QString& text) {
    setPlainText(text);
    laidOut_ = 0;
}

void BookTextField::appendText(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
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

void BookTextField::forgetLayoutFrom(int blockNumber) { laidOut_ = std::min(laidOut_, blockNumber); }

void BookTextField::layOutThrough(int blockNumber) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout || blockNumber < laidOut_) return;
    for (QTextBlock b = document()->findBlockByNumber(laidOut_); b.isValid() && b.blockNumber() <= blockNumber;
         b = b.next()) {
        layout->ensureBlockLayout(b);
        laidOut_ = b.blockNumber() + 1;
    }
}

void BookTextField::layOutLines(int lastLine) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout) return;
    QTextBlock b = document()->findBlockByNumber(laidOut_);
    int next = b.isValid() ? b.firstLineNumber() : 0;
    for (; b.isValid() && next <= lastLine; b = b.next()) {
        layout->ensureBlockLayout(b);
        laidOut_ = b.blockNumber() + 1;
        next += b.lineCount();
    }
}

int BookTextField::lineNumberOf(int offset) {
    offset = std::clamp(offset, 0, textLength());
    const QTextBlock block = document()->findBlock(offset);
    if (!block.isValid()) return 0;
    layOutThrough(block.blockNumber());
    const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int BookTextField::scrollPosition() {
    // Laying out the paragraphs above the view renumbers its lines; the bar
    // follows at once.
    const QTextBlock top = firstVisibleBlock();
    if (top.isValid()) layOutThrough(top.blockNumber());
    return verticalScrollBar()->value();
}

void BookTextField::setScrollPosition(int line) {
    line = std::max(line, 0);
    // Lay out the lines to show as well, so the bar's range reaches them.
    const int screen = viewport()->height() / std::max(fontMetrics().lineSpacing(), 1) + 1;
    layOutLines(line + screen);
    verticalScrollBar()->setValue(line);
}

int BookTextField::lineCount() {
    layOutThrough(document()->blockCount() - 1);
    return document()->lineCount();
}

int BookTextField::textSize() const { return font().pointSize(); }

void BookTextField::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void BookTextField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the lines anew; a new height changes nothing.
    if (event->oldSize().width() != event->size().width()) laidOut_ = 0;
}

void BookTextField::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) laidOut_ = 0;
}

} // namespace platform
