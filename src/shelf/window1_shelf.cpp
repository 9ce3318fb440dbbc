#include "app/module1.h"
#include "main_window/window1.h"
#include "platform/dialogs.h"
#include "platform/text_file.h"
#include "prefs/pref_module.h"
#include "shelf/bookshelf_store.h"
#include "shelf/my_bookshelf.h"
#include "shelf/save_file.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

namespace {

// Stores the loaded book under the window title t with the reading position
// at the insertion point, and makes it the book to reopen at start-up. The
// book file is written only when the text is not the one last read from it
// or written to it; the pointer file always.
bool storeLoadedBook(Window1* w, QString* reason) {
    const QString t = w->windowTitle();
    const QString bookFile = shelf::bookFileName(t);
    prefModule.CurrentBook = bookFile;
    Module1.CurPos = w->BookField->selStart();
    const int line = w->BookField->lineNumberOf(Module1.CurPos);
    if (w->BookField->inStepWith(bookFile) && shelf::bookFileExists(bookFile)) {
        const QString pointerPath = shelf::pathInShelf(shelf::pointerFileName(t));
        if (!pointerPath.isEmpty())
            return platform::writeTextFile(pointerPath, shelf::pointerLine(line + 2, Module1.CurPos),
                                           reason);
    }
    if (!shelf::storeBook(t, w->BookField->text(), line + 2, Module1.CurPos, reason)) return false;
    w->BookField->markInStepWith(bookFile);
    return true;
}

// The current book of the preferences less its last four characters (".txt").
QString titleOfCurrentBook() {
    return prefModule.CurrentBook.left(std::max<qsizetype>(0, prefModule.CurrentBook.size() - 4));
}

} // namespace

void Window1::SelectBook_Action() {
    const QList<QWidget*> groups{PlaceGroupBox, BookMarkPlace, SearchGroupBox, PageGroupBox};
    QList<bool> wasEnabled;
    for (QWidget* g : groups) {
        wasEnabled.append(g->isEnabled());
        g->setEnabled(false);
    }
    if (!windowTitle().isEmpty()) {
        QString reason;
        if (!storeLoadedBook(this, &reason)) {
            // Opening another book now would drop the unsaved text: the book
            // stays loaded as it was, and the user knows why.
            platform::msgBox(shelf::storeFailedText(windowTitle(), reason));
            for (qsizetype i = 0; i < groups.size(); ++i)
                groups[i]->setEnabled(wasEnabled[i]);
            return;
        }
    }
    MyBookshelf* shelfWindow = MyBookshelf::showFor(this);
    shelfWindow->fillList();
}

void Window1::SaveBook_Action() {
    SaveFile::showFor(this);
}

void Window1::restoreCurrentBook() {
    std::optional<shelf::StoredBook> book;
    if (!prefModule.CurrentBook.isEmpty())
        book =
            shelf::loadBook(prefModule.CurrentBook, shelf::pointerFileName(titleOfCurrentBook()));
    if (book) Module1.CurPos = book->position;
    if (Module1.BookSPos < 1) Module1.BookSPos = 1;
    BookField->setTextSize(prefModule.TextFontSize);
    BookMarkPlace->setTextColor(Qt::black);
    if (book) {
        BookField->setText(book->text);
        BookField->markInStepWith(prefModule.CurrentBook);
        book.reset();
        setWindowTitle(titleOfCurrentBook());
        for (QWidget* c : std::initializer_list<QWidget*>{MySpeak, PageGroupBox, PlaceGroupBox,
                                                          BookMarkPlace, SearchGroupBox, Define})
            c->setEnabled(true);
        MakeBook->setEnabled(false);
    } else {
        for (QWidget* c : std::initializer_list<QWidget*>{
                 MakeBook, MySpeak, PageGroupBox, PlaceGroupBox, BookMarkPlace, SearchGroupBox})
            c->setEnabled(false);
    }
    // The caret's line shows a quarter page below the top line, so a little
    // of what came before it is in view. The field shows it once it has its
    // real width, without laying out the book above it.
    BookField->showPlace(Module1.CurPos, Module1.ScrollDelta / 4);
    Module1.CurPos = BookField->selStart();
    Module1.LastCurPos = Module1.CurPos;
    if (!windowTitle().isEmpty()) followRestoredView();
    BookField->setFocus();
    update();
}

void Window1::followRestoredView() {
    // Paging goes on from the view just restored. Its line number is known
    // once the field has counted the lines above it; every command that
    // reads these waits for that.
    const auto follow = [this] {
        Module1.LastBookSPos = BookField->scrollPosition();
        Module1.BookSPos = std::max(Module1.LastBookSPos, 1);
    };
    if (BookField->lineNumbersSettled())
        follow();
    else
        connect(BookField, &platform::BookTextField::lineNumbersReady, this, follow,
                Qt::SingleShotConnection);
}

bool Window1::Event_Close() {
    if (!windowTitle().isEmpty()) {
        QString reason;
        if (!storeLoadedBook(this, &reason)) {
            platform::MessageRequest ask;
            ask.text = shelf::storeFailedText(windowTitle(), reason);
            ask.secondaryText =
                QStringLiteral("Stay to keep the text on screen, or quit and lose the changes.");
            ask.icon = platform::Icon::Caution;
            ask.buttons = {platform::Button::Alternate, platform::Button::Cancel};
            ask.alternateCaption = QStringLiteral("Quit Anyway");
            ask.defaultButton = platform::Button::Cancel;
            if (platform::dialogs().ask(ask) != platform::Button::Alternate) return false;
        }
    }
    prefModule.savePrefs(BookField->textSize());
    QApplication::quit();
    return true;
}
