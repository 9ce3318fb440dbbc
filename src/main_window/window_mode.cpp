#include "main_window/window1.h"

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

void Window1::setMode(WindowMode mode) {
    mode_ = mode;
    const auto m = std::size_t(mode);
    const std::pair<QWidget*, const Row&> rows[] = {
        {GetBook, GetBookRow},     {SelectBook, SelectBookRow}, {MakeBook, MakeBookRow},
        {MySpeak, ReadToMeRow},    {MyStop, StopReadingRow},    {PageGroupBox, PagesRow},
        {PageUp, PagesRow},        {PageDown, PagesRow},        {StartAtBeginning, PagesRow},
        {PlaceGroupBox, PlaceRow}, {Canvas1, PlaceRow},         {BookMarkPlace, PlaceRow},
        {SearchGroupBox, FindRow}, {FindString, FindRow},       {Define, DefineRow},
    };
    for (const auto& [control, row] : rows)
        if (row[m]) control->setEnabled(true);
    // The focus leaves a control before it greys out, straight to where the
    // user goes on, never through another control on the way: Stop Reading
    // while reading aloud, else the book.
    QWidget* focus = QApplication::focusWidget();
    if (mode == WindowMode::ReadingAloud) {
        MyStop->setFocus(Qt::OtherFocusReason);
    } else if (focus) {
        for (const auto& [control, row] : rows)
            if (!row[m] && (control == focus || control->isAncestorOf(focus))) {
                BookField->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    for (const auto& [control, row] : rows)
        if (!row[m]) control->setEnabled(false);
}

WindowMode Window1::restingMode() const {
    return windowTitle().isEmpty() ? WindowMode::NoBook : WindowMode::BookOpen;
}
