/*
 * Shows the book's chapter headings in a list with the reader's current one selected. Go, a double
 * click or Return calls go(), which turns the chosen row into that chapter's position, closes the
 * window and reports the position. The window keeps its own copy of the chapters so that rows map
 * to positions.
 */
#include "navigation/chapter_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace navigation {

ChapterWindow::ChapterWindow(const QList<book::Chapter>& chapters, qsizetype current,
                             QWidget* parent)
    : QDialog(parent), chapters_(chapters) {
    setObjectName(QStringLiteral("ChapterWindow"));
    setWindowTitle(QStringLiteral("Go to Chapter"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    // With no chapters the note says so, the list is hidden and Go is disabled, so only Cancel
    // closes the window.
    note_ = new QLabel(chapters.isEmpty() ? QStringLiteral("This book has no chapter headings.")
                                          : QStringLiteral("Choose the chapter to go to:"),
                       this);
    note_->setObjectName(QStringLiteral("ChapterNote"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ChapterList"));
    list_->setAccessibleName(QStringLiteral("Chapters"));
    note_->setBuddy(list_);
    for (const book::Chapter& c : chapters)
        list_->addItem(c.heading);
    // A negative current still selects the first row.
    list_->setCurrentRow(int(std::max<qsizetype>(current, 0)));
    list_->setVisible(!chapters.isEmpty());

    goButton_ = new QPushButton(QStringLiteral("Go"), this);
    goButton_->setObjectName(QStringLiteral("ChapterGo"));
    goButton_->setDefault(true);
    goButton_->setEnabled(!chapters.isEmpty());
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("ChapterCancel"));
    connect(goButton_, &QPushButton::clicked, this, [this] { go(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, [this] { go(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(goButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(360, chapters.isEmpty() ? 100 : 420);
    // Brings the chosen chapter to the middle of the list, even in a long book.
    list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
    list_->setFocus();
}

void ChapterWindow::go() {
    const int row = list_->currentRow();
    // No row chosen leaves the window open.
    if (row < 0 || row >= chapters_.size()) return;
    // The position is read before accept() closes the window.
    const qsizetype position = chapters_[row].position;
    accept();
    emit chapterChosen(position);
}

} // namespace navigation
