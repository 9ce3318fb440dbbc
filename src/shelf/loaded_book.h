#pragma once

#include <QString>

class MainWindow;
namespace platform {
class Dialogs;
} // namespace platform

namespace shelf {

// Stores the book loaded in the main window under the window's title, with
// the reading position at the insertion point, and makes it the book to
// reopen at start-up. True at once when no book is loaded.
bool storeLoadedBook(MainWindow* w, QString* reason);
// The same, telling the user why when the book could not be stored.
bool storeLoadedBookOrTell(MainWindow* w);

// Whether the main window holds text that is no stored book (a new book
// not yet given a title) and that the user has not chosen to discard.
bool hasUntitledText(const MainWindow* w);
// Records that the user chose to give up the text now in the main window.
void discardUntitledText(MainWindow* w);

// What the user wants done with such a text before it would be lost.
enum class UntitledAnswer { Save, Discard, Cancel };
UntitledAnswer askAboutUntitledText(platform::Dialogs& dialogs);

// Before a command gives up the main window's text: true when it may go on.
// With a new book on screen the user is asked first; Save opens the save
// window and Cancel keeps everything, and both stop the command; after
// Discard the text is no longer asked about.
bool mayGiveUpUntitledText(MainWindow* w);

} // namespace shelf
