#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class MainWindow;

// The save window: names the new book in the main window's field and stores
// it on the shelf. Not modal; at most one exists, and closing it destroys it.
class SaveFile : public QDialog {
    Q_OBJECT
public:
    // The open save window, or nullptr.
    static SaveFile* current();
    // Shows the save window, making it (and running its opening) when there
    // is none, brings it to the front and puts the focus in the title field.
    static SaveFile* showFor(MainWindow* main);

    QLabel* StaticText1 = nullptr;
    QLineEdit* MyBookTitle = nullptr;
    QPushButton* SaveBook = nullptr;
    // Never shown: the names on the shelf, for the duplicate-title test.
    QListWidget* MyBookNames = nullptr;

    void fillBookList();
    void finishClosing();
    void titleChanged();
    void saveBook();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window like its close box, so finishClosing runs.
    void reject() override;

private:
    explicit SaveFile(MainWindow* main);
    ~SaveFile() override;
    MainWindow* main_;
};
