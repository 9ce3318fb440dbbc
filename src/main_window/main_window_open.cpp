#include "main_window/layout.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/screens.h"
#include "prefs/preferences.h"

#include <QMenuBar>
#include <QWindow>

namespace {

// Until the window is first shown the platform may not know its frame; a
// frame this wide with a title bar this high is assumed then, so a fitted
// window's title bar and edges do not land off the screen.
constexpr int AssumedTitleBar = 40;
constexpr int AssumedBorder = 4;

// What surrounds the window's content: the frame, and the menu bar where it
// is inside the window.
QMargins chrome(const QMainWindow& window, const QMenuBar& menuBar) {
    QMargins frame;
    if (const QWindow* handle = window.windowHandle()) frame = handle->frameMargins();
    if (frame.isNull())
        frame = QMargins(AssumedBorder, AssumedTitleBar, AssumedBorder, AssumedBorder);
    if (!menuBar.isNativeMenuBar()) frame.setTop(frame.top() + menuBar.sizeHint().height());
    return frame;
}

} // namespace

void MainWindow::applyPreferredGeometry() {
    // The stored rectangle may be for another screen, or damaged: the window
    // keeps its designed minimum where the screen allows, and every control
    // and the title bar end up on a screen. The layout case still follows
    // the stored height.
    const layout::WindowFit fit = layout::fitToScreens(
        prefs_.windowLeft, prefs_.windowTop, prefs_.windowWidth, prefs_.windowHeight,
        surroundings_.system.screens(), chrome(*this, *menuBar_));
    applyGeometry(fit.content.width(), fit.content.height());
    move(fit.framePosition);

    // A size the menu does not offer (a damaged file, or one edited by hand)
    // would give text too small or too large to read; the nearest offered
    // size is used, and kept.
    prefs_.textFontSize = layout::nearestFontSize(prefs_.textFontSize);
    checkFontSizeItem(prefs_.textFontSize);
    applyLayoutStep(prefs_.textFontSize);
}

void MainWindow::applyLayoutStep(int points) {
    const auto step = layout::stepFor(points, prefs_.windowHeight);
    if (!step) return;
    const int height =
        std::min(step->fieldHeight, layout::fieldHeightLimit(centralWidget()->height()));
    bookField_->resize(bookField_->width(), height);
    // The table's steps were made for smaller fonts than many systems draw;
    // a page never moves further than the field shows.
    QFont font = bookField_->font();
    font.setPointSize(points);
    const int viewport = height - 2 * bookField_->frameWidth();
    const int margin = static_cast<int>(bookField_->document()->documentMargin());
    readingView().setPageStep(
        layout::pageStepFor(step->pageStep, layout::fullLines(font, viewport, margin)));
}

void MainWindow::openAtStartUp() {
    applyPreferredGeometry();
    restoreCurrentBook();
}
