#include "main_window/layout.h"

namespace layout {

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
    static constexpr Row table[] = {
        {10, {75, 904}, {42, 508}, {25, 304}}, {12, {60, 904}, {33, 499}, {20, 304}},
        {14, {53, 905}, {29, 497}, {18, 310}}, {16, {50, 905}, {27, 491}, {16, 293}},
        {18, {43, 908}, {23, 488}, {14, 299}}, {24, {32, 903}, {18, 508}, {11, 312}},
    };
    for (const Row& row : table) {
        if (row.size != fontSize) continue;
        switch (caseForHeight(windowHeight)) {
        case Case::Large: return row.large;
        case Case::Medium: return row.medium;
        case Case::Small: return row.small;
        }
    }
    return std::nullopt;
}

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

} // namespace layout
