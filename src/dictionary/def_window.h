#pragma once

#include <QMainWindow>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class MainWindow;

// The definition window: a word field, the Refresh button and the definition.
// There is at most one; closing it destroys it.
class DefWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static DefWindow* instance();
    // The open window, or a new one belonging to mainWindow; shown and
    // brought to the front.
    static DefWindow* showWindow(MainWindow* mainWindow);

    QLineEdit* EditField1 = nullptr;
    QPushButton* Refresh = nullptr;
    QPlainTextEdit* DefText = nullptr;

    void refresh();
    void wordChanged();
    void finishClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit DefWindow(MainWindow* mainWindow);
    ~DefWindow() override;
    void createControls();
    // The window's parent: closing this window puts its insertion point back
    // at the reading position.
    MainWindow* mainWindow_;
};

// The text the window shows for word: its definition, or a line saying that
// none was found. When the dictionary cannot be read the user is told why
// and nothing is returned.
std::optional<QString> defineOrExplain(const QString& word);
