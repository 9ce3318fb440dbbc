#pragma once

class QMenuBar;
class QMenu;

namespace spelling {

class SpellHighlighter;

// Adds the standard Edit menu (Undo, Cut, Copy, Paste, Delete, Select All)
// to a menu bar. Its items act on whichever text control has the focus.
QMenu* addEditMenu(QMenuBar* bar);

// Adds "Check Spelling", which turns a field's spelling check on and off, to
// an Edit menu; with no dictionary installed, a disabled note saying so.
void addSpellingItems(QMenu* editMenu, SpellHighlighter* spelling);

} // namespace spelling
