#pragma once

#include <QMainWindow>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class MainWindow;
namespace dictionary {
class DictionaryService;
} // namespace dictionary
namespace platform {
class Dialogs;
} // namespace platform

// The definition window: a word field, the Refresh button and the definition.
// There is at most one; closing it destroys it. Tests and screen readers find
// its controls by their design names (objectName).
class DefinitionWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static DefinitionWindow* instance();
    // The open window, or a new one belonging to mainWindow; shown and
    // brought to the front.
    static DefinitionWindow* showWindow(MainWindow* mainWindow);

    // Puts word in the word field and definition below it.
    void showDefinition(const QString& word, const QString& definition);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit DefinitionWindow(MainWindow* mainWindow);
    ~DefinitionWindow() override;
    void createControls();
    // Looks up the word in the field, as Refresh and Return do.
    void lookUpWord();
    void clearDefinition();
    void returnToReadingPosition();

    // The window's parent: closing this window puts its insertion point back
    // at the reading position.
    MainWindow* mainWindow_;
    QLineEdit* wordField_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QPlainTextEdit* definitionText_ = nullptr;
};

// The text the window shows for word: its definition, or a line saying that
// none was found. When the dictionary cannot be read the user is told why
// (through dialogs) and nothing is returned.
std::optional<QString> defineOrExplain(dictionary::DictionaryService& service, const QString& word,
                                       platform::Dialogs& dialogs);
