#include "book/book_text.h"
#include "book/make_book_flow.h"
#include "book/wait_window.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/input_hold.h"
#include "prefs/preferences.h"
#include "shelf/bookshelf_store.h"
#include "shelf/loaded_book.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <utility>

namespace {

const QUrl GutenbergHome(QStringLiteral("https://www.gutenberg.org/"));

// Stores the loaded book before the field is given up. A failure is told
// with the title and the reason, and the caller keeps the book loaded, so no
// text is lost without the user knowing.
bool storeLoadedBook(platform::Dialogs& dialogs, const QString& title,
                     const platform::TextReader& text, int a, int b) {
    QString error;
    if (shelf::storeBook(title, text, a, b, &error)) return true;
    dialogs.msgBox(shelf::storeFailedText(title, error));
    return false;
}

} // namespace

void MainWindow::getBook() {
    // A new book still without a title would be swept into the next one.
    if (!shelf::mayGiveUpUntitledText(this)) return;
    // Nothing else may start while the loaded book is stored.
    const WindowMode before = mode_;
    setMode(WindowMode::MakingBook);
    repaint();

    const QString title = windowTitle();
    if (!title.isEmpty()) {
        bookField_->settleLineNumbers();
        if (!storeLoadedBook(dialogs(), title, bookField_->reader(), readingView().topLine(),
                             readingView().readingPosition())) {
            setMode(before);
            return;
        }
        setWindowTitle(QString());
        bookField_->setText(QString());
        bookField_->repaint();
    }

    readingView().setReadingPosition(0);
    readingView().setTopLine(0);
    bookField_->setScrollPosition(0);
    bookField_->setSelection(0);
    setWindowTitle(QString());
    setMode(WindowMode::ReadyToMake);
    repaint();

    const QString text =
        QStringLiteral("I will take you to a web site with free books.  Find an interesting book "
                       "available in plain text format, us-ascii encoding, and no compression. "
                       "Click on that link and copy the entire text. Then, click on the large "
                       "Parlavox field and click on the 'Make Book' button.\n\n"
                       "User assumes responsibility for meeting copyright laws!");
    if (dialogs().okCancel(text, platform::Icon::Caution, platform::Button::Cancel) ==
        platform::Button::OK)
        surroundings_.system.openAddress(GutenbergHome);
}

bool MainWindow::makeRoomForNewBook() {
    // The controls are held from here; when the loaded book stays, it stays
    // usable as it was.
    const WindowMode before = mode_;
    setMode(WindowMode::MakingBook);
    makeBookFlow_->setUntrimmedText(bookField_->text());

    const QString title = windowTitle();
    if (!title.isEmpty()) {
        const platform::Button answer = dialogs().yesNoCancel(
            QStringLiteral("You have a book loaded already.  Do you want to save it first?"),
            platform::Icon::Question, platform::Button::Cancel);
        if (answer == platform::Button::Yes) {
            bookField_->settleLineNumbers();
            if (!storeLoadedBook(dialogs(), title, bookField_->reader(),
                                 readingView().lastTopLine(),
                                 readingView().lastReadingPosition())) {
                setMode(before);
                return false;
            }
        } else if (answer != platform::Button::No) {
            setMode(before);
            return false;
        }
        bookField_->setText(QString());
        setWindowTitle(QString());
    }
    return true;
}

void MainWindow::makeBook() {
    if (!makeRoomForNewBook()) return;

    // Only the clipboard's plain text is taken, never the HTML a browser puts
    // beside it. BookField2 is left empty: the text itself is the test.
    pasteField_->clear();
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty()) {
        dialogs().msgBox(QStringLiteral("First, load the clipboard with a book by clicking on the "
                                        "Get Book button or copying text from another source!"));
        bookField_->setText(makeBookFlow_->takeUntrimmedText());
        setMode(WindowMode::ReadyToMake);
        repaint();
        return;
    }

    // The field's text with the clipboard's text in place of the selection,
    // worked out as text: the trimming and the reflow replace it straight
    // away, and laying a raw 3 MB e-text into the field would cost more than
    // all the rest. E-texts come with CR LF line ends and often a byte-order
    // mark; the trimming and the reflow know only the line feed.
    QString field = bookField_->text();
    field.replace(bookField_->selStart(), bookField_->selLength(), book::normalizeLineEnds(pasted));
    bookField_->setText(QString());
    bookField_->setTextSize(prefs_.textFontSize);
    repaint();
    makeBookFlow_->setUntrimmedText(std::move(field));

    trimBook();
}

// Trims the text Make Book left untrimmed in the flow (the field with the
// clipboard pasted in) and hands the result on to the reflow.
void MainWindow::trimBook() {
    QGuiApplication::clipboard()->setText(QString());
    trimAndReflow();
}

void MainWindow::trimAndReflow() {
    // The untrimmed text is not kept once the book is made from it.
    const QString cached = makeBookFlow_->takeUntrimmedText();
    book::TrimResult trimmed = book::trimGutenberg(cached);
    if (trimmed.found) {
        makeBookFlow_->setTrimmedText(std::move(trimmed.text));
    } else {
        const platform::Button answer = dialogs().okCancel(
            QStringLiteral("Header/Footer not found. Is it OK to continue to parse text or do you "
                           "want to cancel?"),
            platform::Icon::Caution, platform::Button::Cancel);
        if (answer != platform::Button::OK) {
            bookField_->setText(QString());
            setMode(WindowMode::NoBook);
            readingView().setReadingPosition(0);
            readingView().setTopLine(0);
            bookField_->setSelection(0);
            bookField_->setFocus();
            repaint();
            return;
        }
        makeBookFlow_->setTextWithoutMarkers(cached);
    }

    bookField_->setSelection(0);
    readingView().setTopLine(0);
    bookField_->setScrollPosition(readingView().topLine());
    WaitWindow::showWindow(this);
    reflowBook();
}

// Reflows the text waiting in the flow into BookField, counting down
// in the wait window, then asks for the new book's title.
void MainWindow::reflowBook() {
    // Nothing the user clicks or types until the save window shows may act
    // later on a screen that has changed by then.
    const platform::InputHold hold;
    const QString input = makeBookFlow_->takeTextToReflow();
    bookField_->setText(QString());

    WaitWindow* wait = WaitWindow::current();
    const book::ReflowMode mode = makeBookFlow_->reflowMode();
    bookField_->setText(book::reflow(input, mode, [wait](qsizetype waiting) {
        if (wait) wait->setCount(waiting);
    }));

    makeBookFlow_->finishReflow();
    setMode(WindowMode::NamingBook);
    repaint();
    WaitWindow::closeWindow();
    askForTitle();
}
