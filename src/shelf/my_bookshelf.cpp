#include "shelf/my_bookshelf.h"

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

QPointer<MyBookshelf>& theShelf() {
    static QPointer<MyBookshelf> shelf;
    return shelf;
}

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

MyBookshelf::MyBookshelf(MainWindow* main) : QDialog(main), main_(main) {
    setObjectName(QStringLiteral("MyBookshelf"));
    setWindowTitle(QStringLiteral("My Bookshelf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(308, 291);
    setSizeGripEnabled(false);

    MyBookNames = new QListWidget(this);
    MyBookNames->setObjectName(QStringLiteral("MyBookNames"));
    MyBookNames->setGeometry(20, 20, 268, 210);
    MyBookNames->setSelectionMode(QAbstractItemView::SingleSelection);
    MyBookNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Styling the rows for their grid lines also takes over the selected
    // row; without its own rule it is drawn pale with white text, unreadable.
    MyBookNames->setStyleSheet(
        QStringLiteral("QListWidget::item { border-bottom: 1px solid palette(midlight); }"
                       "QListWidget::item:selected { background: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    MyBookNames->setAccessibleName(QStringLiteral("Books on the shelf"));

    SelectBook = boldButton(QStringLiteral("Select Book"), this);
    SelectBook->setObjectName(QStringLiteral("SelectBook"));
    SelectBook->setGeometry(20, 251, 100, 20);
    DeleteBook = boldButton(QStringLiteral("Delete Book"), this);
    DeleteBook->setObjectName(QStringLiteral("DeleteBook"));
    DeleteBook->setGeometry(188, 251, 100, 20);

    connect(MyBookNames, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(MyBookNames, &QListWidget::itemDoubleClicked, this,
            [this] { openDoubleClickedBook(); });
    connect(SelectBook, &QPushButton::clicked, this, [this] { openSelectedBook(); });
    connect(DeleteBook, &QPushButton::clicked, this, [this] { deleteSelectedBook(); });
}

MyBookshelf::~MyBookshelf() = default;

MyBookshelf* MyBookshelf::current() {
    return theShelf();
}

MyBookshelf* MyBookshelf::showFor(MainWindow* main) {
    return platform::showSingle(theShelf(), [main] { return new MyBookshelf(main); });
}

void MyBookshelf::reject() {
    close();
}

// Closing always closes: QDialog's own handling would route it through
// reject() and back here.
void MyBookshelf::closeEvent(QCloseEvent* event) {
    event->accept();
    main_->bookshelfClosed();
}

void MyBookshelf::fillList() {
    fillList(shelf::listTitles());
}

void MyBookshelf::fillList(const QStringList& titles) {
    MyBookNames->clear();
    MyBookNames->addItems(titles);
}

int MyBookshelf::selectedRow() const {
    const QList<QListWidgetItem*> items = MyBookNames->selectedItems();
    return items.isEmpty() ? -1 : MyBookNames->row(items.first());
}

void MyBookshelf::selectionChanged() {
    if (selectedRow() >= 0) {
        SelectBook->setEnabled(true);
        SelectBook->setDefault(true);
        DeleteBook->setEnabled(true);
    } else {
        SelectBook->setEnabled(false);
        DeleteBook->setEnabled(false);
    }
}

void MyBookshelf::openDoubleClickedBook() {
    if (selectedRow() < 0) return;
    SelectBook->setEnabled(true);
    openSelectedBook();
}

void MyBookshelf::openSelectedBook() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString t = MyBookNames->item(row)->text();
    // A place stored a moment ago may still wait for its line number: its
    // pointer file is written before any is read.
    main_->bookField()->answerWantedLineNumbers();
    QString reason;
    std::optional<shelf::StoredBookFile> book =
        shelf::loadBookFile(shelf::bookFileName(t), shelf::pointerFileName(t), &reason);
    if (!book) {
        // A folder or a file of another kind is listed too; loading nothing
        // under its title would store an empty book of that name on closing.
        platform::msgBox(shelf::openFailedText(t, reason));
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

void MyBookshelf::deleteSelectedBook() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString t = MyBookNames->item(row)->text();
    const platform::Button answer =
        platform::okCancel(QStringLiteral("Is it really OK to delete %1?").arg(t),
                           platform::Icon::Caution, platform::Button::Cancel);
    MainWindow* w = main_;
    // The loaded book is unloaded whichever book goes: unless it is the one
    // deleted, it is stored first, as opening another book would store it.
    const bool keepsLoaded = answer == platform::Button::OK &&
                             (!shelf::mayGiveUpUntitledText(w) ||
                              (w->windowTitle() != t && !shelf::storeLoadedBookOrTell(w)));
    if (answer == platform::Button::OK && !keepsLoaded) {
        shelf::deleteBook(t);
        delete MyBookNames->takeItem(row);
        SelectBook->setDefault(false);
        w->bookField()->setText(QString());
        w->setWindowTitle(QString());
    }
    MyBookNames->clearSelection();
    selectionChanged();
}
