#include "shelf/save_book_window.h"

#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "platform/single_window.h"
#include "prefs/preferences.h"
#include "shelf/bookshelf_store.h"
#include "shelf/loaded_book.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <utility>

namespace {

void makeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

} // namespace

SaveBookWindow::SaveBookWindow(MainWindow* main) : QDialog(main), main_(main) {
    setObjectName(QStringLiteral("SaveFile"));
    setWindowTitle(QStringLiteral("Save Book File"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(300, 170);

    promptLabel_ = new QLabel(
        QStringLiteral("Enter name for this book and click on \"Save Book File\" pushbutton."),
        this);
    promptLabel_->setObjectName(QStringLiteral("StaticText1"));
    promptLabel_->setGeometry(38, 20, 224, 49);
    promptLabel_->setWordWrap(true);
    promptLabel_->setAlignment(Qt::AlignCenter);
    makeBold(promptLabel_);

    titleField_ = new QLineEdit(this);
    titleField_->setObjectName(QStringLiteral("MyBookTitle"));
    titleField_->setGeometry(38, 86, 223, 22);
    titleField_->setAccessibleName(QStringLiteral("Book title"));
    promptLabel_->setBuddy(titleField_);

    saveButton_ = new QPushButton(QStringLiteral("Save Book File"), this);
    saveButton_->setObjectName(QStringLiteral("SaveBook"));
    saveButton_->setGeometry(89, 130, 120, 20);
    saveButton_->setAutoDefault(false);
    makeBold(saveButton_);

    // Lies beyond the window's right edge; hidden as well, so that screen
    // readers do not announce it.
    storedTitles_ = new QListWidget(this);
    storedTitles_->setObjectName(QStringLiteral("MyBookNames"));
    storedTitles_->setGeometry(327, 4, 218, 162);
    storedTitles_->setVisible(false);

    connect(titleField_, &QLineEdit::textChanged, this, [this] { titleChanged(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveBook(); });
}

SaveBookWindow::~SaveBookWindow() = default;

SaveBookWindow* SaveBookWindow::current() {
    return platform::findWindow<SaveBookWindow>();
}

SaveBookWindow* SaveBookWindow::showFor(MainWindow* main) {
    SaveBookWindow* window =
        platform::showSingle(current(), [main] { return new SaveBookWindow(main); });
    // Listed anew each time: a second new book may come while the window is
    // still open, and the shelf may have changed since it listed the names.
    window->listStoredTitles();
    // A book made from a file comes with its own title, offered selected so
    // that Return takes it and typing replaces it.
    if (const QString offered = main->takeOfferedTitle(); !offered.isEmpty()) {
        window->titleField_->setText(offered);
        window->titleField_->selectAll();
    }
    window->titleField_->setFocus();
    return window;
}

void SaveBookWindow::listStoredTitles() {
    storedTitles_->clear();
    storedTitles_->addItems(shelf::listAllNames());
    titleField_->setFocus();
}

void SaveBookWindow::titleChanged() {
    saveButton_->setEnabled(true);
    saveButton_->setDefault(true);
}

void SaveBookWindow::saveBook() {
    const QString t = titleField_->text();
    // A title of spaces alone would name a book no one can tell apart.
    if (t.trimmed().isEmpty()) {
        main_->dialogs().msgBox(QStringLiteral("You have not entered a title.  Try again!"));
        titleField_->setFocus();
        return;
    }
    // The title becomes two file names: one that would leave the bookshelf or
    // that the file system cannot hold is refused like the others.
    if (const QString problem = shelf::titleProblem(t); !problem.isEmpty()) {
        main_->dialogs().msgBox(problem);
        titleField_->setFocus();
        return;
    }
    // Two books must never share a file: a title is refused when its book
    // or pointer file is, or could become, a file of another book.
    QStringList names;
    for (int i = 0; i < storedTitles_->count(); ++i)
        names.append(storedTitles_->item(i)->text());
    if (const QString clash = shelf::titleClash(t, names); !clash.isEmpty()) {
        main_->dialogs().msgBox(clash);
        titleField_->clear();
        return;
    }
    main_->readingView().setTopLine(0);
    main_->readingView().setLastTopLine(0);
    main_->readingView().setReadingPosition(0);
    main_->readingView().setLastReadingPosition(0);
    // A pointer file still to be written for a book of this title, since
    // deleted, must not land on the new book's.
    main_->bookField()->answerWantedLineNumbers();
    QString reason;
    if (!shelf::storeBook(t, main_->bookField()->reader(), main_->readingView().lastTopLine(),
                          main_->readingView().lastReadingPosition(), &reason)) {
        // The window stays open with the title, so the user can try again.
        main_->dialogs().msgBox(shelf::storeFailedText(t, reason));
        return;
    }
    main_->setWindowTitle(t);
    close();
}

void SaveBookWindow::reject() {
    close();
}

void SaveBookWindow::closeEvent(QCloseEvent* event) {
    // Once this window is gone the new book can no longer be named: it is
    // not given up without a question.
    if (shelf::hasUntitledText(main_)) {
        if (shelf::askAboutUntitledText(main_->dialogs()) != shelf::UntitledAnswer::Discard) {
            event->ignore();
            titleField_->setFocus();
            return;
        }
        shelf::discardUntitledText(main_);
    }
    returnToMainWindow();
    event->accept();
}

void SaveBookWindow::returnToMainWindow() {
    MainWindow* w = main_;
    const QString t = w->windowTitle();
    // The new book was given up: its text stays on screen to read, from the
    // start, but it is not stored.
    if (t.isEmpty()) {
        navigation::ReadingView& view = w->readingView();
        view.setReadingPosition(0);
        view.setLastReadingPosition(0);
        view.setTopLine(0);
        view.setLastTopLine(0);
        w->bookField()->setScrollPosition(0);
        w->bookField()->setSelection(0, 0);
        w->setMode(w->bookField()->text().isEmpty() ? WindowMode::NoBook : WindowMode::BookOpen);
        w->bookField()->setFocus();
        w->goToFirstPage();
        return;
    }
    // The book just stored opens as every stored book opens, at its start.
    QString reason;
    std::optional<shelf::StoredBookFile> book =
        shelf::loadBookFile(shelf::bookFileName(t), shelf::pointerFileName(t), &reason);
    if (!book) {
        main_->dialogs().msgBox(shelf::openFailedText(t, reason));
        w->showNoBook();
        return;
    }
    book->position = 0;
    if (w->openBook(t, std::move(*book), 0)) w->clearSearch();
}
