#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class MainWindow;

// The save window: names the new book in the main window's field and stores
// it on the shelf. Not modal; at most one exists, and closing it destroys it.
// Tests and screen readers find its controls by their design names
// (objectName).
class SaveBookWindow : public QDialog {
    Q_OBJECT
public:
    // The open save window, or nullptr.
    static SaveBookWindow* current();
    // Shows the save window, making it (and running its opening) when there
    // is none, brings it to the front and puts the focus in the title field.
    static SaveBookWindow* showFor(MainWindow* main);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window like its close box.
    void reject() override;

private:
    explicit SaveBookWindow(MainWindow* main);
    ~SaveBookWindow() override;

    void listStoredTitles();
    void titleChanged();
    void saveBook();
    // The window has closed: the main window shows the book just stored, or
    // the given-up text from its start.
    void returnToMainWindow();

    MainWindow* main_;
    QLabel* promptLabel_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    // Never shown: the names on the shelf, for the duplicate-title test.
    QListWidget* storedTitles_ = nullptr;
};
