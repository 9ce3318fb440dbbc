#pragma once

#include <QMainWindow>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Window1;

// The definition window: a word field, the Refresh button and the definition.
// There is at most one; closing it destroys it.
class DefWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static DefWindow* instance();
    // The open window, or a new one belonging to mainWindow; shown and
    // brought to the front.
    static DefWindow* showWindow(Window1* mainWindow);

    QLineEdit* EditField1 = nullptr;
    QPushButton* Refresh = nullptr;
    QPlainTextEdit* DefText = nullptr;

    void Refresh_Action();
    void EditField1_TextChange();
    void Event_Close();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit DefWindow(Window1* mainWindow);
    ~DefWindow() override;
    void createControls();
    // The window's parent: closing this window puts its insertion point back
    // at the reading position.
    Window1* mainWindow_;
};

// The text the window shows for word: its definition, or a line saying that
// none was found. When the dictionary cannot be read the user is told why
// and nothing is returned.
std::optional<QString> defineOrExplain(const QString& word);
