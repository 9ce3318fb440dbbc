#include "shelf/bookshelf_window.h"

#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "platform/single_window.h"
#include "shelf/bookshelf_store.h"
#include "shelf/loaded_book.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <utility>

namespace {

QPushButton* boldButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // Only the selection makes Select Book the default button.
    b->setAutoDefault(false);
    b->setEnabled(false);
    return b;
}

} // namespace

BookshelfWindow::BookshelfWindow(MainWindow* main) : QDialog(main), main_(main) {
    setObjectName(QStringLiteral("MyBookshelf"));
    setWindowTitle(QStringLiteral("My Bookshelf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(308, 291);
    setSizeGripEnabled(false);

    bookList_ = new QListWidget(this);
    bookList_->setObjectName(QStringLiteral("MyBookNames"));
    bookList_->setGeometry(20, 20, 268, 210);
    bookList_->setSelectionMode(QAbstractItemView::SingleSelection);
    bookList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Styling the rows for their grid lines also takes over the selected
    // row; without its own rule it is drawn pale with white text, unreadable.
    bookList_->setStyleSheet(
        QStringLiteral("QListWidget::item { border-bottom: 1px solid palette(midlight); }"
                       "QListWidget::item:selected { background: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    bookList_->setAccessibleName(QStringLiteral("Books on the shelf"));

    selectButton_ = boldButton(QStringLiteral("Select Book"), this);
    selectButton_->setObjectName(QStringLiteral("SelectBook"));
    selectButton_->setGeometry(20, 251, 100, 20);
    deleteButton_ = boldButton(QStringLiteral("Delete Book"), this);
    deleteButton_->setObjectName(QStringLiteral("DeleteBook"));
    deleteButton_->setGeometry(188, 251, 100, 20);

    connect(bookList_, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(bookList_, &QListWidget::itemDoubleClicked, this, [this] { openDoubleClickedBook(); });
    connect(selectButton_, &QPushButton::clicked, this, [this] { openSelectedBook(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteSelectedBook(); });
}

BookshelfWindow::~BookshelfWindow() = default;

BookshelfWindow* BookshelfWindow::current() {
    return platform::findWindow<BookshelfWindow>();
}

BookshelfWindow* BookshelfWindow::showFor(MainWindow* main) {
    return platform::showSingle(current(), [main] { return new BookshelfWindow(main); });
}

void BookshelfWindow::reject() {
    close();
}

// Closing always closes: QDialog's own handling would route it through
// reject() and back here.
void BookshelfWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    main_->bookshelfClosed();
}

void BookshelfWindow::fillList() {
    fillList(shelf::listTitles());
}

void BookshelfWindow::fillList(const QStringList& titles) {
    bookList_->clear();
    bookList_->addItems(titles);
}

int BookshelfWindow::selectedRow() const {
    const QList<QListWidgetItem*> items = bookList_->selectedItems();
    return items.isEmpty() ? -1 : bookList_->row(items.first());
}

void BookshelfWindow::updateButtons() {
    if (selectedRow() >= 0) {
        selectButton_->setEnabled(true);
        selectButton_->setDefault(true);
        deleteButton_->setEnabled(true);
    } else {
        selectButton_->setEnabled(false);
        deleteButton_->setEnabled(false);
    }
}

void BookshelfWindow::openDoubleClickedBook() {
    if (selectedRow() < 0) return;
    selectButton_->setEnabled(true);
    openSelectedBook();
}

void BookshelfWindow::openSelectedBook() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString t = bookList_->item(row)->text();
    // A place stored a moment ago may still wait for its line number: its
    // pointer file is written before any is read.
    main_->bookField()->answerWantedLineNumbers();
    QString reason;
    std::optional<shelf::StoredBookFile> book =
        shelf::loadBookFile(shelf::bookFileName(t), shelf::pointerFileName(t), &reason);
    if (!book) {
        // A folder or a file of another kind is listed too; loading nothing
        // under its title would store an empty book of that name on closing.
        main_->dialogs().msgBox(shelf::openFailedText(t, reason));
        return;
    }
    MainWindow* w = main_;
    // The main window stays usable while the shelf is open: what was typed
    // there since is stored before another book takes its place.
    if (!shelf::mayGiveUpUntitledText(w) || !shelf::storeLoadedBookOrTell(w)) return;
    // The caret's line at the top of the view. A book read only in part is
    // told, and the shelf stays open for another.
    if (!w->openBook(t, std::move(*book), 0)) return;
    close();
}

void BookshelfWindow::deleteSelectedBook() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString t = bookList_->item(row)->text();
    const platform::Button answer =
        main_->dialogs().okCancel(QStringLiteral("Is it really OK to delete %1?").arg(t),
                                  platform::Icon::Caution, platform::Button::Cancel);
    MainWindow* w = main_;
    // The loaded book is unloaded whichever book goes: unless it is the one
    // deleted, it is stored first, as opening another book would store it.
    const bool keepsLoaded = answer == platform::Button::OK &&
                             (!shelf::mayGiveUpUntitledText(w) ||
                              (w->windowTitle() != t && !shelf::storeLoadedBookOrTell(w)));
    if (answer == platform::Button::OK && !keepsLoaded) {
        shelf::deleteBook(t);
        delete bookList_->takeItem(row);
        selectButton_->setDefault(false);
        w->bookField()->setText(QString());
        w->setWindowTitle(QString());
    }
    bookList_->clearSelection();
    updateButtons();
}
