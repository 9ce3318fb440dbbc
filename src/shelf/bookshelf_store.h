#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The bookshelf: a flat folder of books, each a book file (title + ".txt")
// and a pointer file (title + "-Pointers.txt") holding the reading position
// as "line<TAB>offset" and a line end.
namespace shelf {

QString bookFileName(const QString& title);    // title + ".txt"
QString pointerFileName(const QString& title); // title + "-Pointers.txt"
QString pathInShelf(const QString& fileName);

// The pointer line for a line number and an offset: "a<TAB>b\n".
QString pointerLine(int a, int b);

// Stores a book: the book file first, then the pointer file, each replaced
// whole. Makes the folder again when it is missing. On failure returns false
// and, when asked, a reason the user can read.
bool storeBook(const QString& title, const QString& text, int a, int b, QString* error = nullptr);

// The reading position kept for a book: the number at the start of the
// second tab-separated field of its pointer file, or of its book file when
// there is no pointer file; 0 when there is no such number.
int readReadingPosition(const QString& bookFile, const QString& pointerFile);

// The whole text of a book file; nothing when it cannot be read.
std::optional<QString> readBookText(const QString& bookFile);

// Titles for the bookshelf window: every entry less its last 4 characters,
// pointer files and ".DS_Store" skipped, sorted.
QStringList listTitles();
// Names for the duplicate-title test: every entry less its last 4
// characters, none skipped, sorted.
QStringList listAllNames();

// Deletes a book's two files, each when it exists.
void deleteBook(const QString& title);

} // namespace shelf
