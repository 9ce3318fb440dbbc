#pragma once

#include <QAccessible>

class QMenuBar;
class QWidget;

namespace platform {

// Gives widget the accessibility role role, for widgets whose own class
// offers none that fits: a plain top-level widget would otherwise reach a
// screen reader as a nameless "filler", and a click area as nothing at all.
// A widget exposed as a button is pressed, through the screen reader, by its
// click() slot. Call it before the widget is first shown.
void exposeAs(QWidget* widget, QAccessible::Role role);

// F10 opens the first menu of bar, as it does in the desktop's other
// programs, while bar's window is active.
void openMenuBarWithF10(QMenuBar* bar);

// Escape closes window, as it closes the desktop's small windows, when none
// of its controls takes the key for itself. A dialog has this of its own:
// Escape is its cancel.
void closeOnEscape(QWidget* window);

} // namespace platform
