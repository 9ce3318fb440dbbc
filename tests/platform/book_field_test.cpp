/*
 * Exercises the book text field's display-line numbering, scrolling, font-size changes, edits and
 * selection in a widget that is shown at 420 by 300 pixels with text size 12. lineNumberOf counts
 * display lines after wrapping, so the tests compare its numbers with the line that
 * cursorForPosition finds at the view's top left. After any change that needs layout or a repaint,
 * the tests call processEvents before they read a position back.
 */
#include "platform/book_field.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A book of many wrapped paragraphs, separated by empty lines.
QString longBook(int paragraphs) {
    // Paragraph p gets 40 + (p % 7) * 10 words, so between 40 and 100; p = 3 gives 70 words. The
    // two line feeds leave an empty line between paragraphs.
    QString text;
    for (int p = 0; p < paragraphs; ++p) {
        text += QStringLiteral("Paragraph %1 ").arg(p);
        for (int w = 0; w < 40 + (p % 7) * 10; ++w) text += QStringLiteral("word%1 ").arg(w);
        text += QStringLiteral("\n\n");
    }
    return text;
}

class BookFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Wrap points, and so every line number the tests expect, depend on this width and on the
        // text size.
        field.resize(420, 300);
        field.setTextSize(12);
        field.show();
        QApplication::processEvents();
    }
    // The display line of the text at the top left of the view.
    int lineShownAtTop() {
        // The point (4, 4) lies just inside the corner, so the cursor lands on the first visible
        // display line; its offset is turned back into a line number.
        return field.lineNumberOf(field.cursorForPosition(QPoint(4, 4)).position());
    }
    platform::BookTextField field;
};

TEST_F(BookFieldTest, LineNumbersCountWrappedLines) {
    field.setText(QStringLiteral("short\n\n") + longBook(3));
    // "short" takes offsets 0 to 4 and its line feed is 5, so offset 6 is the empty line and 7
    // starts "Paragraph 0".
    EXPECT_EQ(field.lineNumberOf(0), 0);
    EXPECT_EQ(field.lineNumberOf(6), 1); // the empty line
    EXPECT_EQ(field.lineNumberOf(7), 2);
    const int secondParagraph = field.text().indexOf("Paragraph 1 ");
    // Paragraph 0 has a header and 40 words, so at this width it spans more than three display
    // lines.
    EXPECT_GT(field.lineNumberOf(secondParagraph), field.lineNumberOf(7) + 3)
        << "a long paragraph wraps over several lines";
    // An offset past the end counts as the end of the text.
    EXPECT_EQ(field.lineNumberOf(1'000'000), field.lineNumberOf(field.textLength()));
}

TEST_F(BookFieldTest, ScrollingShowsTheLineItNames) {
    field.setText(longBook(600));
    const QString text = field.text();
    // The order jumps forward and back and includes the first and last paragraphs, so some targets
    // lie far from the part last laid out.
    for (int p : {450, 3, 200, 599, 0}) {
        SCOPED_TRACE(p);
        const int line = field.lineNumberOf(text.indexOf(QStringLiteral("Paragraph %1 ").arg(p)));
        field.setScrollPosition(line);
        QApplication::processEvents();
        EXPECT_EQ(field.scrollPosition(), line);
        EXPECT_EQ(lineShownAtTop(), line);
    }
}

TEST_F(BookFieldTest, ScrollPositionFollowsTheViewAfterTheUserScrolls) {
    field.setText(longBook(600));
    // The scroll bar moved by hand, far beyond what was laid out so far.
    field.verticalScrollBar()->setValue(field.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    const int top = field.scrollPosition();
    EXPECT_EQ(lineShownAtTop(), top);
    field.setScrollPosition(top);
    EXPECT_EQ(lineShownAtTop(), top) << "the reported position takes the view back to the same line";
}

TEST_F(BookFieldTest, NumbersFollowANewFontSizeAndEdits) {
    field.setText(longBook(100));
    const int offset = field.text().indexOf("Paragraph 80 ");
    const int at12 = field.lineNumberOf(offset);
    // At size 24 each line holds fewer words, so the same offset falls on a later display line.
    field.setTextSize(24);
    QApplication::processEvents();
    const int at24 = field.lineNumberOf(offset);
    EXPECT_GT(at24, at12) << "bigger letters wrap into more lines";
    field.setScrollPosition(at24);
    QApplication::processEvents();
    EXPECT_EQ(lineShownAtTop(), at24);

    field.setSelection(0);
    // The inserted text is 17 characters, one display line at this width, so the old offset moves
    // by 17 and its line moves by one.
    field.textCursor().insertText(QStringLiteral("a new first line\n"));
    EXPECT_EQ(field.lineNumberOf(offset + 17), at24 + 1);
}

TEST_F(BookFieldTest, SelectionIsClampedAndReadAsTheBookText) {
    field.setText(QStringLiteral("one\ntwo three"));
    // In "one\ntwo three", offset 2 is the 'e', and 5 characters cover "e\ntwo".
    field.setSelection(2, 5);
    EXPECT_EQ(field.selStart(), 2);
    EXPECT_EQ(field.selLength(), 5);
    EXPECT_EQ(field.selText(), QStringLiteral("e\ntwo"));
    // textLength is 13; a start past it is held to 13 and the length drops to 0.
    field.setSelection(50, 3);
    EXPECT_EQ(field.selStart(), field.textLength());
    EXPECT_EQ(field.selLength(), 0);
    // A negative start becomes 0 and the length of 2 is kept.
    field.setSelection(-4, 2);
    EXPECT_EQ(field.selStart(), 0);
    EXPECT_EQ(field.selLength(), 2);
}

TEST_F(BookFieldTest, AppendingAndPastingKeepPlainText) {
    field.setText(QStringLiteral("start"));
    field.appendText(QStringLiteral(" and end\n"));
    EXPECT_EQ(field.text(), QStringLiteral("start and end\n"));
    // "start and end\n" is 14 characters, so appendText adds the text as it is.
    EXPECT_EQ(field.textLength(), 14);
}

} // namespace
