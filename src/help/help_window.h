#pragma once

#include <QMainWindow>
#include <QTextEdit>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextDocument;

namespace help {
// The colour of the guide's highlighted notes.
QColor highlightColor();
} // namespace help

// The text area of the help window. Its copies keep the guide's characters
// as they are: the editor's own copy would turn the non-breaking space into
// a plain one.
class HelpTextArea : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

namespace platform {
struct System;
}

// The help window: the user guide, read-only, with its notes highlighted.
// There is at most one; closing it destroys it. Tests and screen readers find
// its controls by their design names (objectName).
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open help window, or nullptr when there is none.
    static HelpWindow* instance();
    // Shows the help window, creating it when there is none, in front. It
    // prints and speaks to the user through system, which outlives it.
    static HelpWindow* showHelp(platform::System& system);

    ~HelpWindow() override;

    // The guide as the window shows it, notes highlighted, for printing.
    const QTextDocument& guide() const;
    platform::System& system() const { return system_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit HelpWindow(platform::System& system);
    void createControls();
    void createMenus();
    // Colours the guide's notes and puts the caret at its start.
    void highlightNotes();
    // Tells where the selection starts and how long it is.
    void reportSelection();
    bool printText();
    bool copySelection();
    bool selectAllText();

    platform::System& system_;
    QMenuBar* helpMenuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    HelpTextArea* textArea_ = nullptr;
    QPushButton* selectionButton_ = nullptr;
};
