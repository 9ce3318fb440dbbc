#include "book/chapters.h"
#include "main_window/main_window.h"
#include "navigation/book_view.h"
#include "navigation/chapter_window.h"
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

void MainWindow::movedInBook() {
    if (mode_ == WindowMode::BookReadToEnd) setMode(WindowMode::BookOpen);
}

// Paging works on the program's own idea of the top line, never on where the
// user has scrolled by hand.
void MainWindow::pageUp() {
    readingView().pageUp();
    movedInBook();
}

void MainWindow::pageDown() {
    readingView().pageDown();
    movedInBook();
}

void MainWindow::goToFirstPage() {
    // Line 0 is the book's first line. The reading position stays: only the
    // insertion point goes to the top.
    readingView().goToFirstLine();
    movedInBook();
    clearSearch();
    update();
}

void MainWindow::goToChapter() {
    const QList<book::Chapter> chapters = book::findChapters(bookField_->reader());
    auto* window = new navigation::ChapterWindow(
        chapters, book::chapterAt(chapters, bookField_->selStart()), this);
    connect(window, &navigation::ChapterWindow::chapterChosen, this, [this](qsizetype position) {
        readingView().goToParagraphAt(int(position));
        movedInBook();
        clearSearch();
    });
    window->open();
}

void MainWindow::resetPlaceLabel() {
    placeLabel_->setText(RememberText);
    placeToggle_->setAccessibleName(RememberText);
}

bool MainWindow::togglePlace(int, int) {
    if (!placeRemembered(*placeLabel_)) {
        readingView().rememberPlace();
        placeLabel_->setText(ReturnText);
        placeLabel_->setTextColor(QColor(255, 0, 0));
        placeToggle_->setAccessibleName(ReturnText);
        return true;
    }
    placeLabel_->setTextColor(QColor(0, 0, 0));
    readingView().returnToPlace();
    clearSearch();
    movedInBook();
    bookField_->viewport()->update();
    placeLabel_->setText(RememberText);
    placeToggle_->setAccessibleName(RememberText);
    return true;
}

bool MainWindow::setBookFontSize(int points) {
    if (!fontSizeItem(points)) return false;
    // What the user reads stays in view at the new size: the reading
    // position's line when it is on screen, else the text at the top. A line
    // number would mean another place once the text wraps anew.
    navigation::ReadingView& view = readingView();
    const bool placeInView = bookField_->showsLineOf(view.readingPosition());
    const int topText = bookField_->topLineStart();
    checkFontSizeItem(points);
    applyLayoutStep(points);
    prefs_.textFontSize = points;
    bookField_->setTextSize(points);
    if (placeInView) {
        // A quarter page above it, as when the book was opened.
        bookField_->showPlace(view.readingPosition(), view.pageStep() / 4);
    } else {
        navigation::placeCaret(*bookField_, view.readingPosition());
        bookField_->showLineOf(topText);
    }
    view.followView();
    update();
    return true;
}
