#include "navigation/reading_view.h"

#include "book_field/book_field.h"
#include "navigation/book_view.h"

#include <QScrollBar>
#include <algorithm>

namespace navigation {

namespace {

// line, kept between the field's first line and the top line of its last
// page, the furthest the field scrolls.
int clampTopLine(book_field::BookTextField& field, qint64 line) {
    return int(std::clamp<qint64>(line, 0, field.verticalScrollBar()->maximum()));
}

} // namespace

ReadingView::ReadingView(book_field::BookTextField& field) : QObject(&field), field_(field) {
    setObjectName(QStringLiteral("readingView"));
}

// Right after a book is opened the top line is known only once the field
// has numbered its lines, hence the wait.
void ReadingView::pageUp() {
    field_.settleLineNumbers();
    topLine_ = clampTopLine(field_, qint64{topLine_} - pageStep_);
    field_.setScrollPosition(topLine_);
}

void ReadingView::pageDown() {
    field_.settleLineNumbers();
    topLine_ = clampTopLine(field_, qint64{topLine_} + pageStep_);
    field_.setScrollPosition(topLine_);
}

void ReadingView::goToFirstLine() {
    topLine_ = 0;
    field_.setScrollPosition(0);
    placeCaret(field_, 0);
}

void ReadingView::goToParagraphAt(int offset) {
    field_.settleLineNumbers();
    field_.showPlace(offset, 0);
    placeCaret(field_, offset);
    topLine_ = field_.scrollPosition();
}

void ReadingView::rememberPlace() {
    field_.settleLineNumbers();
    rememberedTopLine_ = lastTopLine_;
    rememberedCaret_ = field_.selStart();
}

void ReadingView::returnToPlace() {
    field_.settleLineNumbers();
    topLine_ = rememberedTopLine_;
    lastTopLine_ = rememberedTopLine_;
    field_.setScrollPosition(rememberedTopLine_);
    readingPosition_ = rememberedCaret_;
    placeCaret(field_, rememberedCaret_);
    if (!field_.showsLineOf(rememberedCaret_)) {
        // A place remembered before its view was known (line 0, say) still
        // shows where the user was.
        field_.showPlace(rememberedCaret_, pageStep_ / 4);
        followView();
    }
}

void ReadingView::followView() {
    const auto follow = [this] {
        lastTopLine_ = field_.scrollPosition();
        topLine_ = lastTopLine_;
    };
    if (field_.lineNumbersSettled())
        follow();
    else
        connect(&field_, &book_field::BookTextField::lineNumbersReady, this, follow,
                Qt::SingleShotConnection);
}

} // namespace navigation
