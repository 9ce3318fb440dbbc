#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class MainWindow;

// The bookshelf window: lists the titles on the shelf, opens one into the
// main window or deletes one. Not modal; at most one exists, and closing it
// destroys it. Tests and screen readers find its controls by their design
// names (objectName).
class BookshelfWindow : public QDialog {
    Q_OBJECT
public:
    // The open bookshelf window, or nullptr.
    static BookshelfWindow* current();
    // Shows the bookshelf window, making it when there is none, and brings it
    // to the front.
    static BookshelfWindow* showFor(MainWindow* main);

    // Removes every row and lists the titles on the shelf, or the titles
    // given, as listTitles() lists them.
    void fillList();
    void fillList(const QStringList& titles);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window like its close box.
    void reject() override;

private:
    explicit BookshelfWindow(MainWindow* main);
    ~BookshelfWindow() override;

    // The selected row, or -1 when none is.
    int selectedRow() const;
    void updateButtons();
    void openDoubleClickedBook();
    void openSelectedBook();
    void deleteSelectedBook();

    MainWindow* main_;
    QListWidget* bookList_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
};
