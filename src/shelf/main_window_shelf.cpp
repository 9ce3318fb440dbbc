#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "platform/text_file.h"
#include "prefs/preferences.h"
#include "shelf/bookshelf_store.h"
#include "shelf/bookshelf_window.h"
#include "shelf/loaded_book.h"
#include "shelf/save_book_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <memory>
#include <utility>

namespace shelf {

namespace {

// Which of the book's two files could not be written: the user loses the
// edits when it is the book file, only the reading place when it is the
// pointer file.
enum class StoreFailure { None, BookText, Place };

// The message for a reading place that could not be kept: the book's text
// is safe, so it speaks of the place alone.
QString placeNotKeptText(const QString& title, const QString& reason) {
    return QStringLiteral("The reading place in \"%1\" could not be kept in \"%2\": %3")
        .arg(title, shelf::pointerFileName(title), reason);
}

QString failureText(StoreFailure failure, const QString& title, const QString& reason) {
    return failure == StoreFailure::Place ? placeNotKeptText(title, reason)
                                          : shelf::storeFailedText(title, reason);
}

// Stores the loaded book under the window title with the reading position
// at the insertion point, and makes it the book to reopen at start-up. The
// book file is written only when the text is not the one last read from it
// or written to it; the pointer file always. The pointer line needs the
// insertion point's display line: while the field is still numbering its
// lines it is written as soon as that line is known, and a failure then is
// told when it happens.
StoreFailure storeBookAndPlace(MainWindow* w, QString* reason) {
    const QString t = w->windowTitle();
    if (t.isEmpty()) return StoreFailure::None;
    const QString bookFile = shelf::bookFileName(t);
    w->preferences().currentBook = bookFile;
    w->readingView().setReadingPosition(w->bookField()->selStart());
    if (!w->bookField()->inStepWith(bookFile) || !shelf::bookFileExists(bookFile)) {
        if (!shelf::storeBookText(t, w->bookField()->reader(), reason))
            return StoreFailure::BookText;
        w->bookField()->markInStepWith(bookFile);
    }
    struct Outcome {
        bool known = false;
        bool later = false;
        bool stored = false;
        QString reason;
    };
    const auto outcome = std::make_shared<Outcome>();
    w->bookField()->withLineNumberOf(
        w->readingView().readingPosition(),
        [outcome, t, bookFile, position = w->readingView().readingPosition(),
         dialogs = w->surroundings().system.dialogs](int line) {
            outcome->known = true;
            // A book deleted meanwhile gets no pointer file again.
            outcome->stored = !shelf::bookFileExists(bookFile) ||
                              shelf::storePointer(t, line + 2, position, &outcome->reason);
            if (outcome->later && !outcome->stored)
                dialogs->msgBox(placeNotKeptText(t, outcome->reason));
        });
    if (!outcome->known) {
        outcome->later = true;
        return StoreFailure::None;
    }
    if (outcome->stored) return StoreFailure::None;
    if (reason) *reason = outcome->reason;
    return StoreFailure::Place;
}

} // namespace

bool storeLoadedBook(MainWindow* w, QString* reason) {
    return storeBookAndPlace(w, reason) == StoreFailure::None;
}

bool storeLoadedBookOrTell(MainWindow* w) {
    QString reason;
    const StoreFailure failure = storeBookAndPlace(w, &reason);
    if (failure == StoreFailure::None) return true;
    w->dialogs().msgBox(failureText(failure, w->windowTitle(), reason));
    return false;
}

namespace {

// The text the user chose to discard, by its hash: it stays on screen, as
// before, but is not asked about again until it changes.
constexpr const char* DiscardedText = "discardedTextHash";

// Read a stretch at a time, like everything done over the whole field.
size_t textHash(const platform::TextReader& text) {
    size_t hash = qHash(text.size);
    platform::forEachStretch(text, 0, text.size, [&hash](QStringView stretch) {
        hash = qHash(stretch, hash);
        return true;
    });
    return hash;
}

bool isBlank(const platform::TextReader& text) {
    bool blank = true;
    platform::forEachStretch(text, 0, text.size, [&blank](QStringView stretch) {
        blank = stretch.trimmed().isEmpty();
        return blank;
    });
    return blank;
}

} // namespace

bool hasUntitledText(const MainWindow* w) {
    if (!w->windowTitle().isEmpty()) return false;
    const platform::TextReader text = w->bookField()->reader();
    if (isBlank(text)) return false;
    const QVariant discarded = w->property(DiscardedText);
    return !discarded.isValid() || discarded.value<size_t>() != textHash(text);
}

void discardUntitledText(MainWindow* w) {
    w->setProperty(DiscardedText, QVariant::fromValue(textHash(w->bookField()->reader())));
}

UntitledAnswer askAboutUntitledText(platform::Dialogs& dialogs) {
    platform::MessageRequest ask;
    ask.text = QStringLiteral("The new book has no title yet and is not on the bookshelf.  Do "
                              "you want to save it first?");
    ask.icon = platform::Icon::Caution;
    ask.buttons = {platform::Button::Yes, platform::Button::No, platform::Button::Cancel};
    ask.captions = {{platform::Button::Yes, QStringLiteral("Save")},
                    {platform::Button::No, QStringLiteral("Discard")}};
    ask.defaultButton = platform::Button::Cancel;
    switch (dialogs.ask(ask)) {
    case platform::Button::Yes:
        return UntitledAnswer::Save;
    case platform::Button::No:
        return UntitledAnswer::Discard;
    default:
        return UntitledAnswer::Cancel;
    }
}

bool mayGiveUpUntitledText(MainWindow* w) {
    if (!hasUntitledText(w)) return true;
    switch (askAboutUntitledText(w->dialogs())) {
    case UntitledAnswer::Save:
        w->askForTitle();
        return false;
    case UntitledAnswer::Cancel:
        return false;
    case UntitledAnswer::Discard:
        break;
    }
    discardUntitledText(w);
    return true;
}

} // namespace shelf

namespace {

// The current book of the preferences less its last four characters (".txt").
QString titleOfCurrentBook(const prefs::Preferences& preferences) {
    const QString& book = preferences.currentBook;
    return book.left(std::max<qsizetype>(0, book.size() - 4));
}

} // namespace

void MainWindow::selectBook() {
    const WindowMode before = mode_;
    if (mode_ != WindowMode::ChoosingBook) modeBeforeShelf_ = mode_;
    setMode(WindowMode::ChoosingBook);
    // Opening another book now would drop the unsaved text: the book stays
    // loaded as it was, and the user knows why.
    if (!shelf::mayGiveUpUntitledText(this) || !shelf::storeLoadedBookOrTell(this)) {
        setMode(before);
        return;
    }
    // One reading of the shelf's folder serves both: on a shelf of
    // thousands of books it is most of this command's time.
    const QStringList titles = shelf::removeLeftoversAndListTitles();
    BookshelfWindow* shelfWindow = BookshelfWindow::showFor(this);
    shelfWindow->fillList(titles);
}

void MainWindow::bookshelfClosed() {
    if (mode_ != WindowMode::ChoosingBook) return;
    // No book was chosen: the window goes on as it was, as far as the loaded
    // book is still there (the user may have deleted it).
    const bool loaded = !windowTitle().isEmpty();
    WindowMode next = restingMode();
    if (modeBeforeShelf_ == WindowMode::BookReadToEnd && loaded) next = modeBeforeShelf_;
    if (modeBeforeShelf_ == WindowMode::ReadyToMake && !loaded) next = modeBeforeShelf_;
    if (modeBeforeShelf_ == WindowMode::NamingBook && shelf::hasUntitledText(this))
        next = modeBeforeShelf_;
    setMode(next);
}

void MainWindow::askForTitle() {
    SaveBookWindow::showFor(this);
}

void MainWindow::restoreCurrentBook() {
    shelf::removeLeftovers();
    placeLabel_->setTextColor(Qt::black);
    std::optional<shelf::StoredBookFile> book;
    QString reason;
    const QString title = titleOfCurrentBook(prefs_);
    if (!prefs_.currentBook.isEmpty())
        book = shelf::loadBookFile(prefs_.currentBook, shelf::pointerFileName(title), &reason);
    // A book that is there but cannot be opened is told, not silently
    // skipped: it stays the book to reopen, untouched.
    if (!book && !reason.isEmpty()) dialogs().msgBox(shelf::openFailedText(title, reason));
    // The caret's line shows a quarter page below the top line, so a little
    // of what came before it is in view.
    if (!book || !openBook(title, std::move(*book), readingView().pageStep() / 4)) {
        bookField_->setTextSize(prefs_.textFontSize);
        showNoBook();
    }
}

bool MainWindow::openBook(const QString& title, shelf::StoredBookFile book, int linesAbove) {
    readingView().setReadingPosition(book.position);
    // The size before the text, so that the book is laid out and its lines
    // counted once, at the size it is shown in.
    bookField_->setTextSize(prefs_.textFontSize);
    placeLabel_->setTextColor(Qt::black);
    QString reason;
    // A book that cannot be read to its end is told like one that cannot be
    // opened, and the field stays empty: no part of it passes for the book,
    // and nothing stores that part over the book file.
    if (!bookField_->setFileText(std::move(book.file), &reason)) {
        dialogs().msgBox(shelf::openFailedText(title, reason));
        showNoBook();
        return false;
    }
    bookField_->markInStepWith(shelf::bookFileName(title));
    setWindowTitle(title);
    setMode(WindowMode::BookOpen);
    // The field shows the place once it has its real width, without laying
    // out the book above it.
    bookField_->showPlace(readingView().readingPosition(), linesAbove);
    readingView().setReadingPosition(bookField_->selStart());
    readingView().setLastReadingPosition(readingView().readingPosition());
    readingView().followView();
    bookField_->setFocus();
    update();
    return true;
}

void MainWindow::showNoBook() {
    setWindowTitle(QString());
    setMode(WindowMode::NoBook);
    bookField_->showPlace(0, 0);
    readingView().setReadingPosition(0);
    readingView().setLastReadingPosition(0);
    bookField_->setFocus();
    update();
}

bool MainWindow::storeOnClosing() {
    if (!shelf::mayGiveUpUntitledText(this)) return false;
    if (!windowTitle().isEmpty()) {
        QString reason;
        if (const shelf::StoreFailure failure = shelf::storeBookAndPlace(this, &reason);
            failure != shelf::StoreFailure::None) {
            platform::MessageRequest ask;
            ask.text = shelf::failureText(failure, windowTitle(), reason);
            // With the text on the shelf, quitting loses only the place.
            ask.secondaryText =
                failure == shelf::StoreFailure::Place
                    ? QStringLiteral("The book's text is saved.  Stay to keep your place on "
                                     "screen, or quit without keeping it.")
                    : QStringLiteral(
                          "Stay to keep the text on screen, or quit and lose the changes.");
            ask.icon = platform::Icon::Caution;
            ask.buttons = {platform::Button::Alternate, platform::Button::Cancel};
            ask.alternateCaption = QStringLiteral("Quit Anyway");
            ask.captions = {{platform::Button::Cancel, QStringLiteral("Stay")}};
            ask.defaultButton = platform::Button::Cancel;
            if (dialogs().ask(ask) != platform::Button::Alternate) return false;
        }
    }
    prefs_.save(bookField_->textSize());
    QApplication::quit();
    return true;
}
