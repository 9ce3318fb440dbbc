#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Reading a downloaded e-text file for Make Book from File, without any
// widget: the checks that keep a wrong file out, the decoding, and the title
// the save window offers.
namespace book {

// Big enough for any e-text (the longest Gutenberg books are a few MB), small
// enough that the book, its trimmed copy and the reflowed text fit in memory.
inline constexpr qint64 MaxEtextBytes = qint64(64) * 1024 * 1024;

// The text of an e-text file, or the message that says why it was refused.
struct EtextFile {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads and decodes the file at path. Refused, with a message naming the
// file: what is missing, unreadable, not a regular file, empty, larger than
// MaxEtextBytes, a ZIP or EPUB archive, or binary (a NUL byte).
EtextFile readEtextFile(const QString& path);

// Decodes the bytes of an e-text the way the bookshelf reads its books:
// UTF-8 (a byte-order mark is dropped), else Windows-1252, which also reads
// the older ISO-8859-1 e-texts. UTF-16 is taken when the file starts with its
// byte-order mark.
QString decodeEtext(const QByteArray& bytes);

// The title a user would give the book: the "Title:" line of the e-text's
// header with its indented continuation lines, or else the file's name
// without ".txt". Slashes and control characters, which no book file name
// can hold, are replaced; a very long title is cut at a word.
QString etextTitle(QStringView text, const QString& path);

} // namespace book
