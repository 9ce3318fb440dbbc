#pragma once

class QMenuBar;
class QMenu;

namespace platform {

// Adds the standard Edit menu (Undo, Cut, Copy, Paste, Delete, Select All)
// to a menu bar. Its items act on whichever text control has the focus.
QMenu* addEditMenu(QMenuBar* bar);

} // namespace platform
