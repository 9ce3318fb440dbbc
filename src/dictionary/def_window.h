#pragma once

#include <QMainWindow>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The definition window: a word field, the Refresh button and the definition.
// There is at most one; closing it destroys it.
class DefWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static DefWindow* instance();
    // The open window, or a new one; shown and brought to the front.
    static DefWindow* showWindow();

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
    explicit DefWindow(QWidget* parent);
    ~DefWindow() override;
    void createControls();
};

// Looks word up; on failure tells the user and returns nothing.
std::optional<QString> defineOrExplain(const QString& word);
