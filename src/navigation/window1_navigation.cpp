#include "base/module1.h"
#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "prefs/pref_module.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

namespace {

const QString RememberText = QStringLiteral("Remember Place");
const QString ReturnText = QStringLiteral("Return to Place");

// The label's colour is the toggle's state: black, nothing remembered.
bool placeRemembered(const ColorLabel& label) {
    return label.textColor().rgb() != qRgb(0, 0, 0);
}

} // namespace

// Paging works on the program's own idea of the top line, never on where the
// user has scrolled by hand. Right after a book is opened that line is known
// only once the field has numbered its lines, hence the wait. The tracked
// line stays within what the field can show, from its first line to the
// top line of its last page: a press at either end moves nothing, and the
// next press the other way moves at once.
void Window1::PageUp_Action() {
    BookField->settleLineNumbers();
    Module1.BookSPos = navigation::clampTopLine(*BookField, Module1.BookSPos - Module1.ScrollDelta);
    BookField->setScrollPosition(Module1.BookSPos);
    MySpeak->setEnabled(true);
}

void Window1::PageDown_Action() {
    BookField->settleLineNumbers();
    Module1.BookSPos = navigation::clampTopLine(
        *BookField, static_cast<int>(
                        std::min<qint64>(qint64{Module1.BookSPos} + Module1.ScrollDelta, INT_MAX)));
    BookField->setScrollPosition(Module1.BookSPos);
    MySpeak->setEnabled(true);
}

void Window1::StartAtBeginning_Action() {
    // Line 0 is the book's first line.
    Module1.BookSPos = 0;
    BookField->setScrollPosition(0);
    MySpeak->setEnabled(true);
    navigation::setFieldText(*FindString, QString(), [this] { FindString_TextChange(); });
    navigation::setFieldText(*FindCount, QString(), [this] { FindCount_TextChange(); });
    navigation::setFieldText(*AdHocHits, QString(), [this] { AdHocHits_TextChange(); });
    FindPrevious->setEnabled(false);
    FindAgain->setEnabled(false);
    // The reading position stays: only the insertion point goes to the top.
    navigation::placeCaret(*BookField, 0);
    update();
}

void Window1::BookMarkPlace_Open() {
    BookMarkPlace->setText(RememberText);
    Canvas1->setAccessibleName(RememberText);
}

bool Window1::Canvas1_MouseDown(int, int) {
    BookField->settleLineNumbers();
    if (!placeRemembered(*BookMarkPlace)) {
        Module1.CacheScroll = Module1.LastBookSPos;
        Module1.CacheCursor = BookField->selStart();
        BookMarkPlace->setText(ReturnText);
        BookMarkPlace->setTextColor(QColor(255, 0, 0));
        Canvas1->setAccessibleName(ReturnText);
        return true;
    }
    BookMarkPlace->setTextColor(QColor(0, 0, 0));
    Module1.BookSPos = Module1.CacheScroll;
    Module1.LastBookSPos = Module1.CacheScroll;
    BookField->setScrollPosition(Module1.CacheScroll);
    Module1.CurPos = Module1.CacheCursor;
    navigation::placeCaret(*BookField, Module1.CacheCursor);
    if (!navigation::caretInView(*BookField)) {
        // A place remembered before its view was known (line 0, say) still
        // shows where the user was.
        BookField->showPlace(Module1.CacheCursor, Module1.ScrollDelta / 4);
        followRestoredView();
    }
    navigation::setFieldText(*FindCount, QString(), [this] { FindCount_TextChange(); });
    navigation::setFieldText(*AdHocHits, QString(), [this] { AdHocHits_TextChange(); });
    navigation::setFieldText(*FindString, QString(), [this] { FindString_TextChange(); });
    MySpeak->setEnabled(true);
    SearchGroupBox->setEnabled(true);
    BookField->viewport()->update();
    BookMarkPlace->setText(RememberText);
    Canvas1->setAccessibleName(RememberText);
    return true;
}

bool Window1::fontSizeCommand(int points) {
    // What the user reads stays in view at the new size: the reading
    // position's line when it is on screen, else the text at the top. A line
    // number would mean another place once the text wraps anew.
    const bool placeInView = BookField->showsLineOf(Module1.CurPos);
    const int topText = BookField->topLineStart();
    checkFontSizeItem(points);
    applyLayoutStep(points);
    prefModule.TextFontSize = points;
    BookField->setTextSize(points);
    if (placeInView) {
        // A quarter page above it, as when the book was opened.
        BookField->showPlace(Module1.CurPos, Module1.ScrollDelta / 4);
    } else {
        navigation::placeCaret(*BookField, Module1.CurPos);
        BookField->showLineOf(topText);
    }
    followRestoredView();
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
