#include "main_window/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <utility>

namespace {

constexpr int ModeCount = int(WindowMode::NamingBook) + 1;

// One row a control: whether it is enabled in each mode, in the order of
// WindowMode.
using Row = std::array<bool, ModeCount>;
// clang-format off
//                            NoBook Ready  Open   ToEnd  Aloud  Choose Making Naming
constexpr Row GetBookRow{      true,  true,  true,  true,  false, true,  false, true};
constexpr Row SelectBookRow{   true,  true,  true,  true,  false, true,  false, true};
constexpr Row MakeBookRow{     false, true,  false, false, false, false, false, false};
constexpr Row ReadToMeRow{     false, false, true,  false, false, false, false, false};
constexpr Row StopReadingRow{  false, false, false, false, true,  false, false, false};
constexpr Row PagesRow{        false, false, true,  true,  false, false, false, true};
constexpr Row PlaceRow{        false, false, true,  true,  false, false, false, true};
constexpr Row FindRow{         false, false, true,  true,  false, false, false, false};
constexpr Row DefineRow{       false, false, true,  true,  false, false, false, false};
// clang-format on

} // namespace

void MainWindow::setMode(WindowMode mode) {
    mode_ = mode;
    const auto m = std::size_t(mode);
    const std::pair<QWidget*, const Row&> rows[] = {
        {getBookButton_, GetBookRow},
        {selectBookButton_, SelectBookRow},
        {makeBookButton_, MakeBookRow},
        {readToMeButton_, ReadToMeRow},
        {stopReadingButton_, StopReadingRow},
        {pageGroup_, PagesRow},
        {pageUpButton_, PagesRow},
        {pageDownButton_, PagesRow},
        {firstPageButton_, PagesRow},
        {placeGroup_, PlaceRow},
        {placeToggle_, PlaceRow},
        {placeLabel_, PlaceRow},
        {findGroup_, FindRow},
        {findText_, FindRow},
        {defineButton_, DefineRow},
    };
    for (const auto& [control, row] : rows)
        if (row[m]) control->setEnabled(true);
    // The focus leaves a control before it greys out, straight to where the
    // user goes on, never through another control on the way: Stop Reading
    // while reading aloud, else the book.
    QWidget* focus = QApplication::focusWidget();
    if (mode == WindowMode::ReadingAloud) {
        stopReadingButton_->setFocus(Qt::OtherFocusReason);
    } else if (focus) {
        for (const auto& [control, row] : rows)
            if (!row[m] && (control == focus || control->isAncestorOf(focus))) {
                bookField_->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    for (const auto& [control, row] : rows)
        if (!row[m]) control->setEnabled(false);
}

WindowMode MainWindow::restingMode() const {
    return windowTitle().isEmpty() ? WindowMode::NoBook : WindowMode::BookOpen;
}
