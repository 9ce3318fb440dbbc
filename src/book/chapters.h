#pragma once

#include "platform/text_reader.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace book {

// A chapter heading of a book: its paragraph's text and where that
// paragraph starts in the book's text.
struct Chapter {
    qsizetype position = 0;
    QString heading;
    bool operator==(const Chapter&) const = default;
};

// Whether a paragraph is a chapter heading as Gutenberg e-texts set them, a
// short paragraph that is
// - CHAPTER, BOOK or PART (in capitals, or with a capital first letter)
//   followed by a number: digits, a Roman numeral or a number word ("BOOK
//   ONE: 1805", "Chapter 12", "CHAPTER THE LAST"), and maybe a title; or
// - a Roman numeral alone, maybe with a full stop ("IV.").
bool isChapterHeading(QStringView paragraph);

// The chapter headings of a book's text (paragraphs broken by line feeds),
// in order. A table of contents (three or more headings in a row with no
// other text between them) is not taken for the chapters it lists.
QList<Chapter> findChapters(const platform::TextReader& text);

// The index of the chapter position lies in: the last heading at or before
// it; -1 before the first heading.
qsizetype chapterAt(const QList<Chapter>& chapters, qsizetype position);

} // namespace book
