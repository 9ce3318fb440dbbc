/*
 * Builds an Edit menu whose items act on whichever widget holds the focus at the moment they fire,
 * dispatching to QLineEdit, QPlainTextEdit or QTextEdit. It also adds a spelling toggle tied to a
 * SpellHighlighter. Each action carries an object name and calls apply with its own fixed command,
 * so no state is kept between commands.
 */
#include "platform/edit_menu.h"

#include "platform/spell_highlighter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

namespace {

enum class Edit { Undo, Cut, Copy, Paste, Delete, SelectAll };

// QPlainTextEdit and QTextEdit share these member names, so one template serves both. Delete
// removes the selection through a copy of the cursor, which edits the same document; it does
// nothing in a read-only field.
template <typename Field> void applyToTextArea(Field* f, Edit command) {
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
        if (!f->isReadOnly()) f->textCursor().removeSelectedText();
        break;
    case Edit::SelectAll:
        f->selectAll();
        break;
    }
}

// The focus is read when the item fires, not when the menu is built. When any other kind of
// widget, or none, has the focus, the command does nothing.
void apply(Edit command) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (command) {
        case Edit::Undo:
            line->undo();
            break;
        case Edit::Cut:
            line->cut();
            break;
        case Edit::Copy:
            line->copy();
            break;
        case Edit::Paste:
            line->paste();
            break;
        case Edit::Delete:
            if (!line->isReadOnly()) line->del();
            break;
        case Edit::SelectAll:
            line->selectAll();
            break;
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        applyToTextArea(plain, command);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        applyToTextArea(rich, command);
    }
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                 Edit command) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    // The focused text control handles its own keys; the menu item is for
    // the mouse and for the keys when the control did not take them.
    a->setShortcutContext(Qt::WindowShortcut);
    // The command is captured by value, and the action is the context, so the connection ends with
    // the action.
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
    // Delete gets no shortcut, so the Delete key is left to the focused control alone.
    addItem(menu, "EditClear", QStringLiteral("&Delete"), QKeySequence(), Edit::Delete);
    menu->addSeparator()->setObjectName(QStringLiteral("UntitledMenu0"));
    addItem(menu, "EditSelectAll", QStringLiteral("Select &All"),
            QKeySequence(QStringLiteral("Ctrl+A")), Edit::SelectAll);
    return menu;
}

// Without an installed dictionary, the toggle is replaced by a disabled note and nothing can be
// switched on.
void addSpellingItems(QMenu* editMenu, SpellHighlighter* spelling) {
    editMenu->addSeparator();
    if (!spelling->checker()->available()) {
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
    // The check mark starts from the highlighter's state. The connection has spelling as its
    // context, so it ends when the highlighter is destroyed.
    check->setChecked(spelling->isEnabled());
    QObject::connect(check, &QAction::toggled, spelling,
                     [spelling](bool on) { spelling->setEnabled(on); });
}

} // namespace platform
