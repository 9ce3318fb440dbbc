#pragma once

#include <QRect>
#include <optional>

namespace layout {

// The designed size of the main window; the control geometry is for it.
inline constexpr int DesignWidth = 670;
inline constexpr int DesignHeight = 550;

enum class Case { Large, Medium, Small };

// The layout case follows the stored window height alone.
Case caseForHeight(int windowHeight);

struct Step {
    int pageStep;    // lines moved by Page Up / Page Down
    int fieldHeight; // height of the book field, pixels
};

// The page step and book-field height for a font size and window height;
// nothing for a font size outside 10, 12, 14, 16, 18, 24.
std::optional<Step> stepFor(int fontSize, int windowHeight);

// The font sizes the menu offers, in menu order.
inline constexpr int FontSizes[] = {10, 12, 14, 16, 18, 24};

enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// Where a top-level control of the designed window goes in a window of
// w x h, by its anchors.
QRect anchoredRect(const QRect& design, int anchors, int w, int h);

} // namespace layout
