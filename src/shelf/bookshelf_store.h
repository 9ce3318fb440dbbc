#pragma once

#include "platform/text_file.h"
#include "platform/text_reader.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// The bookshelf: a flat folder of books, each a book file (title + ".txt")
// and a pointer file (title + "-Pointers.txt") holding the reading position
// as "line<TAB>offset" and a line end.
namespace shelf {

QString bookFileName(const QString& title);    // title + ".txt"
QString pointerFileName(const QString& title); // title + "-Pointers.txt"

// The full path of a file of the bookshelf, or an empty string when the name
// is not a plain name inside the folder (a separator, a NUL, "." or ".."):
// every file operation of the shelf goes through here, so no name can reach
// outside "My Bookshelf".
QString pathInShelf(const QString& fileName);

// Why a title cannot be the name of a stored book, or an empty string when it
// can. Empty titles are the caller's own message.
QString titleProblem(const QString& title);

// Why a title would share a file with a book on the shelf, given the names
// of the shelf's entries less their last four characters, or an empty string
// when it would not. Letter case and trailing spaces make no difference.
QString titleClash(const QString& title, const QStringList& names);

// The pointer line for a line number and an offset: "a<TAB>b\n".
QString pointerLine(int a, int b);

// Stores a book: the book file first, then the pointer file, each replaced
// whole. Makes the folder again when it is missing. Writes nothing when
// either entry is not a regular file (a link, a folder, a pipe). On failure
// returns false and, when asked, a reason the user can read.
bool storeBook(const QString& title, const QString& text, int a, int b, QString* error = nullptr);
bool storeBook(const QString& title, const platform::TextReader& text, int a, int b,
               QString* error = nullptr);
// The two halves of storing a book, for a pointer line that is known only
// later: the book file (after the same checks of both entries), and the
// pointer file.
bool storeBookText(const QString& title, const QString& text, QString* error = nullptr);
// The same for a text read a stretch at a time, such as the book field's.
bool storeBookText(const QString& title, const platform::TextReader& text,
                   QString* error = nullptr);
bool storePointer(const QString& title, int a, int b, QString* error = nullptr);

// The message telling the user that a book could not be stored, and why.
QString storeFailedText(const QString& title, const QString& reason);

// The number at the start of the second tab-separated field of a pointer
// line (or of a book text that carries its position), 0 when there is none.
int readingPositionIn(QStringView s);

// The reading position kept for a book: the number at the start of the
// second tab-separated field of its pointer file, or of its book file when
// there is no pointer file; 0 when there is no such number.
int readReadingPosition(const QString& bookFile, const QString& pointerFile);

// Whether a book file of that name is on the shelf (a file, not a folder).
bool bookFileExists(const QString& bookFile);

// A book read back from the shelf: its whole text and its reading position,
// which is kept within the text.
struct StoredBook {
    QString text;
    int position = 0;
};
// Reads a book file and the reading position kept for it (from the pointer
// file when there is one, otherwise from the book text itself). Nothing when
// the book file is missing, is not a regular file, or cannot be read; the
// reason is then given when asked (empty when the file is missing). A
// pointer file that cannot be read counts as a missing one.
std::optional<StoredBook> loadBook(const QString& bookFile, const QString& pointerFile,
                                   QString* error = nullptr);

// The same with the book file opened, not yet read, for
// BookTextField::setFileText(): a long book is then never held whole, as
// bytes or as decoded text, beside the field's own. The position is kept
// within the size of the file; the field keeps it within the text.
struct StoredBookFile {
    platform::OpenTextFile file;
    int position = 0;
};
std::optional<StoredBookFile> loadBookFile(const QString& bookFile, const QString& pointerFile,
                                           QString* error = nullptr);

// The message telling the user that a book could not be opened, and why;
// with no reason, that the entry is not a book.
QString openFailedText(const QString& title, const QString& reason);

// Titles for the bookshelf window: every entry less its last 4 characters,
// sorted; pointer files, ".DS_Store" and the temporary files of saves
// skipped. A "-Pointers.txt" file that belongs to no book and holds a text
// is a book of its own and is listed.
QStringList listTitles();
// Names for the duplicate-title test: every entry less its last 4
// characters, sorted; only the temporary files of saves in progress skipped.
QStringList listAllNames();

// Deletes a book's two files, each when it exists.
void deleteBook(const QString& title);

// Removes the temporary files that saves stopped half-way left in the shelf
// more than the given time ago.
void removeLeftovers(std::chrono::seconds age = std::chrono::minutes(10));
// Both, reading the folder once: the leftovers go, and the titles are
// listed as listTitles() lists them.
QStringList removeLeftoversAndListTitles(std::chrono::seconds age = std::chrono::minutes(10));

} // namespace shelf
