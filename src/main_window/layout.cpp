/*
 * Layout arithmetic for the main window, in free functions that share only constants: the layout
 * case a stored height picks, the table of page steps and book-field heights by font size, the
 * offered font size nearest a stored one, how tall the book field may be and how many whole lines
 * it shows, how far a Page Down moves, where anchored controls go when the window size changes,
 * and where a stored window rectangle lands on the screens. Window sums are done in 64 bits, so
 * stored values near the integer limits cannot overflow.
 */
#include "main_window/layout.h"

#include <QFont>
#include <QTextLayout>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace layout {

namespace {

// The designed window: the book field starts at 14 and ends 9 pixels above
// the highest control below it, which is 161 pixels above the bottom edge.
constexpr int FieldTop = 14;
constexpr int FieldGap = 9;
constexpr int ControlsAboveBottom = 161;

// A rectangle in 64 bits: stored values near the integer limits must not
// overflow when added up.
struct Span {
    std::int64_t begin, length;
    std::int64_t end() const { return begin + length; }
};

// The length the two spans share, never below zero: {0,10} and {5,10} share 5; {0,5} and {8,4}
// give 5 - 8 = -3, so 0.
std::int64_t overlap(Span a, Span b) {
    return std::max<std::int64_t>(std::min(a.end(), b.end()) - std::max(a.begin, b.begin), 0);
}

// Places a window of the given outer length on a screen span: wholly on it
// where it fits, at its start where it does not.
std::int64_t placeOn(std::int64_t wanted, std::int64_t length, Span screen) {
    // A window as long as the screen or longer starts at the screen's start. Otherwise it is
    // clamped so that it ends on the screen: wanted 1500, length 800 on {0,1920} gives clamp(1500,
    // 0, 1120) = 1120.
    if (length >= screen.length) return screen.begin;
    return std::clamp(wanted, screen.begin, screen.end() - length);
}

} // namespace

// Only the exact heights 1100 and 700 pick Large and Medium; any other height, 1000 or 2000
// included, is Small.
Case caseForHeight(int windowHeight) {
    if (windowHeight == 1100) return Case::Large;
    if (windowHeight == 700) return Case::Medium;
    return Case::Small;
}

std::optional<Step> stepFor(int fontSize, int windowHeight) {
    struct Row {
        int size;
        Step large, medium, small;
    };
    // One row per offered font size; the three columns are the Step for the Large, Medium and
    // Small cases, each as {pageStep, fieldHeight}. Font 12 in a window 700 high gives {33, 499}.
    static constexpr Row table[] = {
        {10, {75, 904}, {42, 508}, {25, 304}}, {12, {60, 904}, {33, 499}, {20, 304}},
        {14, {53, 905}, {29, 497}, {18, 310}}, {16, {50, 905}, {27, 491}, {16, 293}},
        {18, {43, 908}, {23, 488}, {14, 299}}, {24, {32, 903}, {18, 508}, {11, 312}},
    };
    for (const Row& row : table) {
        if (row.size != fontSize) continue;
        switch (caseForHeight(windowHeight)) {
        case Case::Large:
            return row.large;
        case Case::Medium:
            return row.medium;
        case Case::Small:
            return row.small;
        }
    }
    // A font size not in the table matches no row.
    return std::nullopt;
}

// FontSizes rise, so "<=" lets a later, larger size win a tie: for 11 points, 10 and 12 are both 1
// away and 12 is kept. The 64-bit differences keep abs() from overflowing for points near the int
// limits.
int nearestFontSize(int points) {
    int best = FontSizes[0];
    for (int size : FontSizes)
        if (std::abs(std::int64_t{size} - points) <= std::abs(std::int64_t{best} - points))
            best = size;
    return best;
}

int fieldHeightLimit(int windowHeight) {
    // For the designed height 550: 550 - 161 - 9 - 14 = 366, the designed field height. Windows
    // lower than 184 give 0.
    return std::max(windowHeight - ControlsAboveBottom - FieldGap - FieldTop, 0);
}

// One line of "X" is laid out in the font to get the field's line height. The margin is taken once
// from the viewport, and the quotient is truncated to whole lines: viewport 366, margin 4, line
// height 17 gives 362 / 17 = 21.29, so 21. An invalid or zero-height line gives 0.
int fullLines(const QFont& font, int viewportHeight, int documentMargin) {
    // A line as the field lays it out: leading included, height rounded up.
    QTextLayout probe(QStringLiteral("X"), font);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    const double height = line.isValid() ? line.height() : 0;
    if (height <= 0) return 0;
    return std::max(static_cast<int>((viewportHeight - documentMargin) / height), 0);
}

int pageStepFor(int tableStep, int fullLines) {
    // With a table step of 33 and 21 whole lines the step is min(33, 20) = 20. A field showing one
    // line or none still moves 1.
    return std::max(std::min(tableStep, fullLines - 1), 1);
}

// A control anchored right only moves by the width change; one anchored left and right stretches
// by it; one with neither keeps its design place. The same holds vertically. With w = 800, dx =
// 130, so a Right | Bottom control at x 403 goes to 533.
QRect anchoredRect(const QRect& design, int anchors, int w, int h) {
    const int dx = w - DesignWidth;
    const int dy = h - DesignHeight;
    QRect r = design;
    const bool left = anchors & Left, right = anchors & Right;
    const bool top = anchors & Top, bottom = anchors & Bottom;
    if (right && !left) r.translate(dx, 0);
    if (left && right) r.setWidth(r.width() + dx);
    if (bottom && !top) r.translate(0, dy);
    if (top && bottom) r.setHeight(r.height() + dy);
    return r;
}

// The stored size is first clamped to DesignWidth x DesignHeight up to MaximumExtent, and the
// position to ±MaximumExtent. Without screens that is all. Otherwise the target is the screen
// whose overlap with the framed window has the largest area. Since only a larger area replaces it,
// the first screen is kept when none overlaps or the areas tie. The size then shrinks to that
// screen less the chrome, but not below DesignWidth or MinimumHeight. Last, placeOn moves the
// framed window onto the screen.
WindowFit fitToScreens(int left, int top, int width, int height, const QList<QRect>& screens,
                       const QMargins& chrome) {
    const std::int64_t aroundW = std::int64_t{chrome.left()} + chrome.right();
    const std::int64_t aroundH = std::int64_t{chrome.top()} + chrome.bottom();
    std::int64_t w = std::clamp<std::int64_t>(width, DesignWidth, MaximumExtent);
    std::int64_t h = std::clamp<std::int64_t>(height, DesignHeight, MaximumExtent);
    std::int64_t x = std::clamp<std::int64_t>(left, -MaximumExtent, MaximumExtent);
    std::int64_t y = std::clamp<std::int64_t>(top, -MaximumExtent, MaximumExtent);
    if (!screens.isEmpty()) {
        // The spans cover the frame and menu bar too, since those must also lie on the screen.
        const Span wantedX{x, w + aroundW}, wantedY{y, h + aroundH};
        QRect screen = screens.first();
        std::int64_t most = 0;
        for (const QRect& s : screens) {
            const std::int64_t area =
                overlap(wantedX, {s.x(), s.width()}) * overlap(wantedY, {s.y(), s.height()});
            if (area > most) {
                most = area;
                screen = s;
            }
        }
        w = std::max<std::int64_t>(std::min<std::int64_t>(w, screen.width() - aroundW),
                                   DesignWidth);
        h = std::max<std::int64_t>(std::min<std::int64_t>(h, screen.height() - aroundH),
                                   MinimumHeight);
        x = placeOn(x, w + aroundW, {screen.x(), screen.width()});
        y = placeOn(y, h + aroundH, {screen.y(), screen.height()});
    }
    return {QPoint(static_cast<int>(x), static_cast<int>(y)),
            QSize(static_cast<int>(w), static_cast<int>(h))};
}

} // namespace layout
