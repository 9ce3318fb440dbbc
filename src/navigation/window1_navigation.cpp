#include "base/module1.h"
#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "prefs/pref_module.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString RememberText = QStringLiteral("Remember Place");
const QString ReturnText = QStringLiteral("Return to Place");

// Far beyond the last line of any book, and far enough below the integer
// limit that the field's own arithmetic on a line number stays in range.
constexpr int LastTrackedLine = 1 << 30;

// The label's colour is the toggle's state: black, nothing remembered.
bool placeRemembered(const ColorLabel& label) {
    return label.textColor().rgb() != qRgb(0, 0, 0);
}

} // namespace

// Paging works on the program's own idea of the top line, never on where the
// user has scrolled by hand. Right after a book is opened that line is known
// only once the field has numbered its lines, hence the wait.
void Window1::PageUp_Action() {
    BookField->settleLineNumbers();
    Module1.BookSPos = std::max(Module1.BookSPos - Module1.ScrollDelta, 1);
    BookField->setScrollPosition(Module1.BookSPos);
    MySpeak->setEnabled(true);
}

void Window1::PageDown_Action() {
    BookField->settleLineNumbers();
    // Past the end of the text the tracked line keeps growing, up to a bound
    // no book reaches, so it can never wrap round.
    Module1.BookSPos = static_cast<int>(
        std::min<qint64>(qint64{Module1.BookSPos} + Module1.ScrollDelta, LastTrackedLine));
    BookField->setScrollPosition(Module1.BookSPos);
    MySpeak->setEnabled(true);
}

void Window1::StartAtBeginning_Action() {
    Module1.BookSPos = 1;
    BookField->setScrollPosition(1);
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
    checkFontSizeItem(points);
    applyLayoutStep(points);
    prefModule.TextFontSize = points;
    BookField->setTextSize(points);
    // The old top line's number means another place at the new size: the
    // caret's line stays in view instead, a quarter page below the top, and
    // paging goes on from there.
    BookField->showPlace(Module1.CurPos, Module1.ScrollDelta / 4);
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
