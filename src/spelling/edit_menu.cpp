/*
 * Builds the Edit menu and its spelling items. Each menu item holds one command, and when
 * triggered it acts on whichever widget has the keyboard focus at that moment. That widget is
 * sorted by type into a line edit, a plain-text area or a rich-text area, and any other widget
 * leaves the command unused. The spelling items either toggle a highlighter's check or show a
 * disabled note when no dictionary can be used.
 */
#include "spelling/edit_menu.h"

#include "spelling/spell_highlighter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace spelling {

namespace {

// The command an item carries; apply() turns it into the matching call on the focused field.
enum class Edit { Undo, Cut, Copy, Paste, Delete, SelectAll };

// Line edits and text areas share these commands; only deleting the
// selection is spelt differently.
template <typename Field, typename DeleteSelection>
void applyTo(Field* f, Edit command, DeleteSelection deleteSelection) {
    switch (command) {
    case Edit::Undo:
        f->undo();
        break;
    case Edit::Cut:
        f->cut();
        break;
    case Edit::Copy:
        f->copy();
        break;
    case Edit::Paste:
        f->paste();
        break;
    case Edit::Delete:
        // Deleting through the lambda does not check the read-only flag itself, so the check is
        // made here for every kind of field.
        if (!f->isReadOnly()) deleteSelection();
        break;
    case Edit::SelectAll:
        f->selectAll();
        break;
    }
}

// textCursor() returns a cursor on the area's own document, so removing its selection edits the
// field.
template <typename Area> void applyToTextArea(Area* area, Edit command) {
    applyTo(area, command, [area] { area->textCursor().removeSelectedText(); });
}

// With no focus widget, or one of another type, every cast yields null and the command does
// nothing.
void apply(Edit command) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        applyTo(line, command, [line] { line->del(); });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        applyToTextArea(plain, command);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        applyToTextArea(rich, command);
    }
}

// The object name lets the item be found by name; the action is also the connection's context, so
// the connection ends with it.
QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                 Edit command) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    // The focused text control handles its own keys; the menu item is for
    // the mouse and for the keys when the control did not take them.
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, a, [command] { apply(command); });
    return a;
}

} // namespace

QMenu* addEditMenu(QMenuBar* bar) {
    QMenu* menu = bar->addMenu(QStringLiteral("&Edit"));
    menu->setObjectName(QStringLiteral("EditMenu"));
    addItem(menu, "EditUndo", QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")),
            Edit::Undo);
    menu->addSeparator()->setObjectName(QStringLiteral("UntitledMenu1"));
    addItem(menu, "EditCut", QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")),
            Edit::Cut);
    addItem(menu, "EditCopy", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
            Edit::Copy);
    addItem(menu, "EditPaste", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
            Edit::Paste);
    // An empty key sequence: Delete has no shortcut of its own.
    addItem(menu, "EditClear", QStringLiteral("&Delete"), QKeySequence(), Edit::Delete);
    menu->addSeparator()->setObjectName(QStringLiteral("UntitledMenu0"));
    addItem(menu, "EditSelectAll", QStringLiteral("Select &All"),
            QKeySequence(QStringLiteral("Ctrl+A")), Edit::SelectAll);
    return menu;
}

void addSpellingItems(QMenu* editMenu, SpellHighlighter* spelling) {
    editMenu->addSeparator();
    // A null checker and a checker with no dictionary are treated alike, and returning early
    // leaves out the toggle.
    if (!spelling->checker() || !spelling->checker()->available()) {
        // Said once, where the user looks for it; a box at every start
        // would nag about something the user may never want.
        QAction* note = editMenu->addAction(QStringLiteral("No spelling dictionary installed"));
        note->setObjectName(QStringLiteral("EditNoSpellingDictionary"));
        note->setEnabled(false);
        return;
    }
    QAction* check = editMenu->addAction(QStringLiteral("Check Spelling"));
    check->setObjectName(QStringLiteral("EditCheckSpelling"));
    check->setCheckable(true);
    // The check mark is set before the connection is made, so this first state is not sent back to
    // the highlighter.
    check->setChecked(spelling->isEnabled());
    QObject::connect(check, &QAction::toggled, spelling,
                     [spelling](bool on) { spelling->setEnabled(on); });
}

} // namespace spelling
