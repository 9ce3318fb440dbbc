#include "book_field/book_field_accessible.h"

#include "book_field/book_field.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace book_field {

namespace {

// The book field as assistive technology reads it. Qt's own interface for a
// plain text editor gets the geometry of the text wrong: it places a
// character by its paragraph's layout alone, but a plain text layout lays
// every paragraph out at the origin and leaves placing it to the view; and it
// takes away the vertical scroll bar's value as pixels, where the editor's
// scroll bar counts display lines (thousands of screens above the window, in
// the middle of a book). The character under a point it asks of the document
// layout's hit test, which a plain text layout never answers. Here both go
// through the field, as its painting and its mouse do: cursorRect() and
// cursorForPosition(). The rest is as Qt's: the text, the caret, the
// selection and edits all go through the field's text cursor.
class BookFieldAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit BookFieldAccessible(BookTextField* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        s.multiLine = true;
        if (field()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        return s;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return field()->toPlainText();
        return QAccessibleWidget::text(type);
    }

    void setText(QAccessible::Text type, const QString& text) override {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        if (!field()->isReadOnly()) field()->setText(text);
    }

    // --- Caret and selection ---

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor c = field()->textCursor();
        if (index != 0 || !c.hasSelection()) return;
        *start = c.selectionStart();
        *end = c.selectionEnd();
    }
    int selectionCount() const override { return field()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0) return;
        QTextCursor c = field()->textCursor();
        c.clearSelection();
        field()->setTextCursor(c);
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) field()->setTextCursor(cursorOver(start, end));
    }
    int cursorPosition() const override { return field()->textCursor().position(); }
    void setCursorPosition(int position) override {
        field()->setTextCursor(cursorOver(position, position));
    }

    // --- Text ---

    QString text(int start, int end) const override {
        return cursorOver(start, end).selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    int characterCount() const override { return field()->document()->characterCount() - 1; }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        QTextCursor c = cursorOver(offset, offset);
        const int before = QAccessible::qAccessibleTextBoundaryHelper(c, type).first - 1;
        c.setPosition(std::max(before, 0));
        return textWithin(QAccessible::qAccessibleTextBoundaryHelper(c, type), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        QTextCursor c = cursorOver(offset, offset);
        c.setPosition(QAccessible::qAccessibleTextBoundaryHelper(c, type).second);
        return textWithin(QAccessible::qAccessibleTextBoundaryHelper(c, type), start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        const QTextCursor c = cursorOver(offset, offset);
        return textWithin(QAccessible::qAccessibleTextBoundaryHelper(c, type), start, end);
    }

    QString attributes(int offset, int* start, int* end) const override;

    // --- Geometry ---

    // On screen, where the field draws the character. A character whose
    // paragraph is not on screen has no place that the field could tell
    // without laying out every paragraph between: it is given none.
    QRect characterRect(int offset) const override {
        const QRect r = inViewport(offset);
        if (r.isEmpty()) return r;
        return QRect(field()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        BookTextField* f = field();
        if (!f->isVisible() || !f->rect().contains(f->mapFromGlobal(point))) return -1;
        // On the field's frame or scroll bar, the nearest text counts.
        const QRect area = f->viewport()->rect();
        QPoint p = f->viewport()->mapFromGlobal(point);
        p = QPoint(std::clamp(p.x(), area.left(), area.right()),
                   std::clamp(p.y(), area.top(), area.bottom()));
        // The field gives the caret's place nearest the point, between two
        // characters: the one under the point is on either side of it. Past
        // the end of a line, the line's last character is nearest.
        const int between = f->cursorForPosition(p).position();
        const int last = std::max(characterCount() - 1, 0);
        for (const int offset : {between - 1, between})
            if (offset >= 0 && offset <= last && inViewport(offset).contains(p)) return offset;
        for (const int offset : {between, between - 1}) {
            const QRect r = inViewport(offset);
            if (offset >= 0 && offset <= last && r.top() <= p.y() && p.y() <= r.bottom())
                return offset;
        }
        return std::clamp(between, 0, last);
    }

    void scrollToSubstring(int start, int) override {
        if (inViewport(start).isEmpty()) field()->showLineOf(start);
    }

    // --- Edits ---

    void deleteText(int start, int end) override {
        if (!field()->isReadOnly()) cursorOver(start, end).removeSelectedText();
    }
    void insertText(int offset, const QString& text) override {
        if (!field()->isReadOnly()) cursorOver(offset, offset).insertText(text);
    }
    void replaceText(int start, int end, const QString& text) override {
        if (field()->isReadOnly()) return;
        QTextCursor c = cursorOver(start, end);
        c.removeSelectedText();
        c.insertText(text);
    }

private:
    BookTextField* field() const { return static_cast<BookTextField*>(widget()); }

    QTextCursor cursorOver(int start, int end) const {
        const int count = characterCount();
        QTextCursor c = field()->textCursor();
        c.setPosition(std::clamp(start, 0, count));
        c.setPosition(std::clamp(end, 0, count), QTextCursor::KeepAnchor);
        return c;
    }

    QString textWithin(QPair<int, int> bounds, int* start, int* end) const {
        *start = bounds.first;
        *end = bounds.second;
        return text(bounds.first, bounds.second);
    }

    // Whether block has a line on screen: the view lays out only what it
    // shows and the paragraphs about it, and places nothing further away.
    bool onScreen(const QTextBlock& block) const {
        const BookTextField* f = field();
        if (!f->isVisible() || !block.isVisible()) return false;
        const QRect view = f->viewport()->rect();
        const int first = f->cursorForPosition(view.topLeft()).blockNumber();
        const int last = f->cursorForPosition(view.bottomLeft()).blockNumber();
        return first <= block.blockNumber() && block.blockNumber() <= last;
    }

    // Where the field draws the character at offset, in its viewport: the
    // caret's place before it, as wide as the character. The end of the text
    // has the caret's place alone.
    QRect inViewport(int offset) const {
        const BookTextField* f = field();
        const int count = characterCount();
        if (offset < 0 || offset > count) return {};
        const QTextBlock block = f->document()->findBlock(offset);
        if (!block.isValid() || !onScreen(block)) return {};
        QTextCursor at(f->document());
        at.setPosition(offset);
        QRect r = f->cursorRect(at);
        if (offset == count) return r;
        const QTextLayout* layout = block.layout();
        const int within = offset - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(within) : QTextLine();
        qreal from = 0;
        qreal to = 0;
        // A paragraph's break is drawn as nothing; it takes a space's room.
        if (line.isValid() && within < block.length() - 1) {
            from = line.cursorToX(within);
            to = line.cursorToX(within + 1);
        }
        const int width = qRound(std::abs(to - from));
        if (width > 0) {
            // Right to left, the character lies to the left of its caret.
            r.setLeft(r.left() + qRound(std::min(from, to) - from));
            r.setWidth(width);
        } else {
            r.setWidth(std::max(QFontMetrics(f->font()).horizontalAdvance(u' '), 1));
        }
        return r;
    }
};

QString BookFieldAccessible::attributes(int offset, int* start, int* end) const {
    // As screen readers ask: -2 is the caret, -1 and the end of the text
    // the last character.
    const int count = characterCount();
    if (offset == -2) offset = cursorPosition();
    if (offset == -1 || offset == count) offset = count - 1;
    if (offset < 0 || offset > count) {
        *start = *end = -1;
        return {};
    }
    const QTextBlock block = field()->document()->findBlock(offset);
    // The stretch of one format within the paragraph.
    *start = block.position();
    *end = block.position() + block.length();
    QTextCharFormat format = block.charFormat();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(offset)) {
            format = fragment.charFormat();
            *start = std::max(fragment.position(), *start);
            *end = std::min(fragment.position() + fragment.length(), *end);
            break;
        }
        *start = fragment.position() + fragment.length();
    }
    // The font the field draws with: the paragraph's format names only what
    // differs from it.
    const QFont font = format.font().resolve(field()->document()->defaultFont());
    QString family = font.family();
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QStringLiteral("\\") + special);
    QString result;
    const auto add = [&result](const char* name, const QString& value) {
        result += QLatin1String(name) + u':' + value + u';';
    };
    if (!family.isEmpty()) add("font-family", u'"' + family + u'"');
    if (font.pointSize() > 0)
        add("font-size", QString::number(font.pointSize()) + QStringLiteral("pt"));
    add("font-weight",
        font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    add("font-style", font.style() == QFont::StyleItalic    ? QStringLiteral("italic")
                      : font.style() == QFont::StyleOblique ? QStringLiteral("oblique")
                                                            : QStringLiteral("normal"));
    if (block.textDirection() == Qt::RightToLeft) add("writing-mode", QStringLiteral("rl"));
    add("text-position", QStringLiteral("baseline"));
    return result;
}

QAccessibleInterface* bookFieldFactory(const QString&, QObject* object) {
    if (auto* field = qobject_cast<BookTextField*>(object)) return new BookFieldAccessible(field);
    return nullptr;
}

void installFactory() {
    QAccessible::installFactory(bookFieldFactory);
}

} // namespace

void installBookFieldAccessible() {
    installFactory();
}

} // namespace book_field

namespace {
void installAtStart() {
    book_field::installBookFieldAccessible();
}
} // namespace

// Before any window is made: an interface once made for the field stays
// with it.
Q_COREAPP_STARTUP_FUNCTION(installAtStart)
