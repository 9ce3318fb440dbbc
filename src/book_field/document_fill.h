#pragma once

#include <QString>
#include <QStringView>
#include <QTextCursor>
#include <vector>

class QTextDocument;

namespace book_field {

// Puts a long plain text into an empty document a stretch at a time, giving
// the very document that QTextCursor::insertText() of the whole text gives:
// the same characters, paragraphs and formats, broken at the same line
// feeds, carriage returns and paragraph separators. Inserting through a text
// cursor costs a search of the document's trees for every paragraph and
// every line break, well over a second for a book of a million paragraphs;
// here the text goes into the document in a few large pieces, and its
// paragraphs are made in one pass over it when it is complete. That is the
// fast path (see qtPrivateOn()); without it, and where the document keeps
// undo steps or caps its paragraphs, each stretch is inserted through a
// text cursor, all in one edit block.
//
// The document sees one edit, made when finish() is called (or the fill
// goes): its layout and its signals see the whole text arrive at once. Give
// the document nothing else to do meanwhile.
class DocumentFill {
public:
    // The document must be empty.
    explicit DocumentFill(QTextDocument* document);
    ~DocumentFill();
    DocumentFill(const DocumentFill&) = delete;
    DocumentFill& operator=(const DocumentFill&) = delete;

    // Adds the next stretch of the text. A carriage return at the end of one
    // stretch and a line feed at the start of the next break the paragraph
    // once, as they would in one text.
    void append(QStringView stretch);
    // Drops all that was added, to begin again.
    void restart();
    // Ends the edit: the document holds the text from here on.
    void finish();

private:
    void beginDirect();
    void appendDirect(QStringView stretch);
    void buildParagraphs();

    QTextDocument* document_;
    // Where the text goes in: the document's own structures, or a text
    // cursor at the end.
    bool direct_;
    bool finished_ = false;
    QTextCursor cursor_;
    bool afterCarriageReturn_ = false;
    qsizetype added_ = 0;
    // Where in the text added the paragraph separators fall.
    std::vector<int> separators_;
    int charFormat_ = -1;
    int blockFormat_ = -1;
};

// Gives the paragraphs of a document, from the first on, these numbers of
// display lines by QTextBlock::setLineCount(). Paragraphs beyond the counts
// keep theirs. (Summing the document's tree once instead, through Qt's
// private classes, saved nothing measurable in opening even a 16-fold book.)
void setLineCounts(QTextDocument* document, const std::vector<int>& counts);

// The document's characters [from, to), as it keeps them: paragraphs broken
// by U+2029. Copied from the document's own buffer, run by run: the public
// ways of reading a stretch look up each paragraph or run in the document's
// trees again, which for a whole book costs many times the copy itself.
// Another Qt at run time takes the public way below.
QString documentRawBetween(const QTextDocument* document, qsizetype from, qsizetype to);
// The same through the public interface: a short stretch paragraph by
// paragraph; a long one by a text cursor in one go, far faster. A cursor lays
// out the paragraph its end is put in, so that end goes to an empty paragraph
// at or just after the stretch, which costs nothing to lay out.
QString documentRawBetweenByBlocks(const QTextDocument* document, qsizetype from, qsizetype to);

} // namespace book_field
