#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "navigation/reading_view.h"
#include "prefs/preferences.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString RememberText = QStringLiteral("Remember Place");
const QString ReturnText = QStringLiteral("Return to Place");

// The label's colour is the toggle's state: black, nothing remembered.
bool placeRemembered(const ColorLabel& label) {
    return label.textColor().rgb() != qRgb(0, 0, 0);
}

} // namespace

void Window1::movedInBook() {
    if (mode_ == WindowMode::BookReadToEnd) setMode(WindowMode::BookOpen);
}

// Paging works on the program's own idea of the top line, never on where the
// user has scrolled by hand.
void Window1::PageUp_Action() {
    readingView().pageUp();
    movedInBook();
}

void Window1::PageDown_Action() {
    readingView().pageDown();
    movedInBook();
}

void Window1::StartAtBeginning_Action() {
    // Line 0 is the book's first line. The reading position stays: only the
    // insertion point goes to the top.
    readingView().goToFirstLine();
    movedInBook();
    clearSearch();
    update();
}

void Window1::BookMarkPlace_Open() {
    BookMarkPlace->setText(RememberText);
    Canvas1->setAccessibleName(RememberText);
}

bool Window1::Canvas1_MouseDown(int, int) {
    if (!placeRemembered(*BookMarkPlace)) {
        readingView().rememberPlace();
        BookMarkPlace->setText(ReturnText);
        BookMarkPlace->setTextColor(QColor(255, 0, 0));
        Canvas1->setAccessibleName(ReturnText);
        return true;
    }
    BookMarkPlace->setTextColor(QColor(0, 0, 0));
    readingView().returnToPlace();
    clearSearch();
    movedInBook();
    BookField->viewport()->update();
    BookMarkPlace->setText(RememberText);
    Canvas1->setAccessibleName(RememberText);
    return true;
}

bool Window1::fontSizeCommand(int points) {
    // What the user reads stays in view at the new size: the reading
    // position's line when it is on screen, else the text at the top. A line
    // number would mean another place once the text wraps anew.
    navigation::ReadingView& view = readingView();
    const bool placeInView = BookField->showsLineOf(view.readingPosition());
    const int topText = BookField->topLineStart();
    checkFontSizeItem(points);
    applyLayoutStep(points);
    prefs_.textFontSize = points;
    BookField->setTextSize(points);
    if (placeInView) {
        // A quarter page above it, as when the book was opened.
        BookField->showPlace(view.readingPosition(), view.pageStep() / 4);
    } else {
        navigation::placeCaret(*BookField, view.readingPosition());
        BookField->showLineOf(topText);
    }
    view.followView();
    update();
    return true;
}

bool Window1::_BookFontSize10_Action() {
    return fontSizeCommand(10);
}
bool Window1::_BookFontSize12_Action() {
    return fontSizeCommand(12);
}
bool Window1::_BookFontSize14_Action() {
    return fontSizeCommand(14);
}
bool Window1::_BookFontSize16_Action() {
    return fontSizeCommand(16);
}
bool Window1::_BookFontSize18_Action() {
    return fontSizeCommand(18);
}
bool Window1::_BookFontSize24_Action() {
    return fontSizeCommand(24);
}
