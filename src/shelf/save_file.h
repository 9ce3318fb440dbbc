#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Window1;

// The save window: names the new book in the main window's field and stores
// it on the shelf. Not modal; at most one exists, and closing it destroys it.
class SaveFile : public QDialog {
    Q_OBJECT
public:
    // The open save window, or nullptr.
    static SaveFile* current();
    // Shows the save window, making it (and running its opening) when there
    // is none, brings it to the front and puts the focus in the title field.
    static SaveFile* showFor(Window1* main);

    QLabel* StaticText1 = nullptr;
    QLineEdit* MyBookTitle = nullptr;
    QPushButton* SaveBook = nullptr;
    // Never shown: the names on the shelf, for the duplicate-title test.
    QListWidget* MyBookNames = nullptr;

    void Event_Open();
    void Event_Close();
    void MyBookTitle_TextChange();
    void SaveBook_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window like its close box, so Event_Close runs.
    void reject() override;

private:
    explicit SaveFile(Window1* main);
    ~SaveFile() override;
    Window1* main_;
};
