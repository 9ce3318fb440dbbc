#pragma once

#include <QMainWindow>
#include <QTextEdit>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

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

// The help window: the user guide, read-only, with its notes highlighted.
// There is at most one; closing it destroys it.
class Help : public QMainWindow {
    Q_OBJECT
public:
    // The open help window, or nullptr when there is none.
    static Help* instance();
    // Shows the help window, creating it when there is none, in front.
    static Help* showHelp();

    ~Help() override;

    QMenuBar* HelpMenuBar = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    HelpTextArea* TextArea1 = nullptr;
    QPushButton* PushButton1 = nullptr;

    void TextArea1_Open();
    void PushButton1_Action();
    bool printText();
    bool copySelection();
    bool selectAllText();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Help();
    void createControls();
    void createMenus();
};
