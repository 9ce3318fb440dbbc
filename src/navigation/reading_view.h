#pragma once

#include <QObject>

namespace book_field {
class BookTextField;
}

namespace navigation {

// Where the user reads and how the view pages over the book field: the
// reading position, the top line paging works from, the page step and the
// one remembered place. The main window owns one and hands it to the
// commands that move the view or store the place; nothing else keeps these.
//
// Offsets are 0-based characters of the field's text; lines are the field's
// display lines, in its own numbering (the scroll position). It lives as a
// child of the field it pages.
class ReadingView : public QObject {
    Q_OBJECT
public:
    explicit ReadingView(book_field::BookTextField& field);

    // The reading position: where reading aloud and a reopened book start.
    int readingPosition() const { return readingPosition_; }
    void setReadingPosition(int offset) { readingPosition_ = offset; }
    // The reading position when the book was opened or stored, or when the
    // stretch being read aloud began: where Stop Reading goes back to, and
    // what a new book's pointer file holds.
    int lastReadingPosition() const { return lastReadingPosition_; }
    void setLastReadingPosition(int offset) { lastReadingPosition_ = offset; }

    // The top line paging works from. Scrolling by hand leaves it as it is:
    // the next page command moves from where the program last put the view.
    int topLine() const { return topLine_; }
    void setTopLine(int line) { topLine_ = line; }
    // The top line when the book was opened or stored, or when the stretch
    // being read aloud began: the line a remembered place keeps.
    int lastTopLine() const { return lastTopLine_; }
    void setLastTopLine(int line) { lastTopLine_ = line; }

    // Lines one Page Up or Page Down moves.
    int pageStep() const { return pageStep_; }
    void setPageStep(int lines) { pageStep_ = lines; }

    // Paging. The tracked top line stays within what the field can show,
    // from its first line to the top line of its last page: a press at
    // either end moves nothing, and the next press back moves at once.
    void pageUp();
    void pageDown();
    // The book's first line at the top, the insertion point at its start;
    // the reading position stays.
    void goToFirstLine();
    // The paragraph at offset at the top of the field (as far as the field
    // scrolls), the insertion point at its start; the reading position stays,
    // as it does for the first line.
    void goToParagraphAt(int offset);

    // The remembered place: the last top line and the insertion point now.
    void rememberPlace();
    // Back to it: the view, the insertion point and the reading position.
    void returnToPlace();
    int rememberedTopLine() const { return rememberedTopLine_; }
    int rememberedCaret() const { return rememberedCaret_; }

    // Paging goes on from the view the field now shows, once the field has
    // numbered the lines above it.
    void followView();

private:
    book_field::BookTextField& field_;
    int readingPosition_ = 0;
    int lastReadingPosition_ = 0;
    int topLine_ = 0;
    int lastTopLine_ = 0;
    int pageStep_ = 0;
    int rememberedTopLine_ = 0;
    int rememberedCaret_ = 0;
};

} // namespace navigation
