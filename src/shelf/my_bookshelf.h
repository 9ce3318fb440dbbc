#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class MainWindow;

// The bookshelf window: lists the titles on the shelf, opens one into the
// main window or deletes one. Not modal; at most one exists, and closing it
// destroys it.
class MyBookshelf : public QDialog {
    Q_OBJECT
public:
    // The open bookshelf window, or nullptr.
    static MyBookshelf* current();
    // Shows the bookshelf window, making it when there is none, and brings it
    // to the front.
    static MyBookshelf* showFor(MainWindow* main);

    QListWidget* MyBookNames = nullptr;
    QPushButton* SelectBook = nullptr;
    QPushButton* DeleteBook = nullptr;

    // Removes every row and lists the titles on the shelf, or the titles
    // given, as listTitles() lists them.
    void fillList();
    void fillList(const QStringList& titles);
    // The selected row, or -1 when none is.
    int selectedRow() const;

    void selectionChanged();
    void openDoubleClickedBook();
    void openSelectedBook();
    void deleteSelectedBook();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window like its close box.
    void reject() override;

private:
    explicit MyBookshelf(MainWindow* main);
    ~MyBookshelf() override;
    MainWindow* main_;
};
