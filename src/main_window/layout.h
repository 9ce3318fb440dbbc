#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <optional>

class QFont;

namespace layout {

// The designed size of the main window; the control geometry is for it.
inline constexpr int DesignWidth = 670;
inline constexpr int DesignHeight = 550;

// On a screen too low for the designed window the controls move up with the
// window's bottom edge; below this height they would cover the book field.
inline constexpr int MinimumHeight = 400;
// Neither way does a window grow beyond this.
inline constexpr int MaximumExtent = 32000;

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

// The offered size nearest to points; between two, the larger, since text a
// little large is easier on a reader than text a little small.
int nearestFontSize(int points);

// The tallest book field that still ends above the controls below it in a
// window of the given content height.
int fieldHeightLimit(int windowHeight);

// Whole lines of the given font that a book field shows in a viewport of
// the given height, counted where they are fewest: at the top of the text,
// below the document's margin.
int fullLines(const QFont& font, int viewportHeight, int documentMargin);

// The lines one Page Down moves: the table's step where the field shows more
// lines than that, otherwise one line less than the field shows whole, so the
// last whole line before a page is still on screen after it.
int pageStepFor(int tableStep, int fullLines);

enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// Where a top-level control of the designed window goes in a window of
// w x h, by its anchors.
QRect anchoredRect(const QRect& design, int anchors, int w, int h);

struct WindowFit {
    QPoint framePosition; // top left of the window's frame
    QSize content;        // the window's content, without menu bar and frame
};

// Where a window stored as left, top, width, height goes on the given usable
// screen rectangles (primary first). chrome is what surrounds the content:
// the frame, with the menu bar added to its top. The window keeps at least
// its designed width and, where the screen allows, its designed height; it
// shrinks to the screen it overlaps most (the primary screen when it
// overlaps none) and moves wholly onto it.
WindowFit fitToScreens(int left, int top, int width, int height, const QList<QRect>& screens,
                       const QMargins& chrome);

} // namespace layout
