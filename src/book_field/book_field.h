#pragma once

#include "platform/text_file.h"
#include "platform/text_reader.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace spelling {
class SpellHighlighter;
}

namespace book_field {

using platform::OpenTextFile;
using platform::TextReader;

class CountText;
class LineCounting;
class TextDigestRun;

// The book's text area: a plain-text editor with exactly the operations the
// program uses. Offsets are 0-based characters of text(); line numbers are
// display lines as the field wraps them, counted from 0, in the same numbering
// as the scroll position (the top visible line).
//
// A book of several megabytes is never laid out whole on the user's time.
// The field lays out what it shows; the number of lines of every other
// paragraph is counted in the background, at the field's real width and
// font, once the field has them, and handed to the document. Every operation
// that takes or returns a line number waits for that count first, so the
// numbers are always the field's own; a command that only needs to know a
// line later asks withLineNumberOf() and does not wait. The counts are kept
// in the user's cache folder (see lineCountCache), so that a book reopened
// with the same width and font takes them from there instead; they are
// checked against the paragraphs the view lays out, and counted anew when
// any differs.
class BookTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BookTextField(QWidget* parent = nullptr);
    ~BookTextField() override;

    // The whole text, paragraphs broken by line feeds: a copy of all of it,
    // made on each call. Work over a whole book reads it through reader()
    // instead, a stretch at a time; the field itself keeps only its document.
    QString text() const;
    // The characters [from, to) of text() (clamped), copying only those.
    QString textBetween(qsizetype from, qsizetype to) const;
    // text() read a stretch at a time; valid while the field lives and its
    // text stays as it is.
    TextReader reader() const;
    // The same for a search of what: when what holds no space or line
    // break, the stretches are the document's own characters, which it gives
    // faster and in which such a search has the very same hits.
    TextReader readerFor(QStringView what) const;
    void setText(const QString& text);
    // The same for the text of a file, read and decoded as decodeText()
    // decodes a file's bytes, a stretch at a time straight into the
    // document: neither the file's bytes nor a decoded copy of a long book
    // are ever held whole beside it. When the file cannot be read to its end
    // the field is left empty, and false is returned with the reason when
    // asked.
    bool setFileText(OpenTextFile file, QString* error = nullptr);
    void appendText(const QString& text);
    int textLength() const;

    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Puts the insertion point at start (clamped to the text) and selects
    // length characters from there.
    void setSelection(int start, int length = 0);

    // The display line that holds the character at offset (clamped).
    int lineNumberOf(int offset);
    // The top visible line.
    int scrollPosition();
    // The offset of the first character of display line line (clamped).
    int lineStart(int line);
    // Makes line the top visible line; values past the end show the end.
    void setScrollPosition(int line);
    // Number of display lines of the whole text.
    int lineCount();

    // Calls use with the display line of offset as the field numbers it now:
    // at once when every line is numbered, otherwise as soon as the count in
    // progress ends. Edits, a new width or font, or another text meanwhile
    // change nothing of the answer. Every answer owed is given before the
    // field goes, and by answerWantedLineNumbers(), which waits for it.
    void withLineNumberOf(int offset, std::function<void(int)> use);
    bool lineNumbersWanted() const;
    void answerWantedLineNumbers();

    // What the view shows, known without waiting for line numbers: the
    // first character on the top line; whether the line holding offset is
    // wholly in view; and the first paragraph that starts on screen, else (a
    // paragraph longer than the view) the top line's first character.
    int topLineStart() const;
    bool showsLineOf(int offset);
    int firstParagraphShown();

    // Makes the line holding offset the top line, or shows linesAbove lines
    // above it where there are, without waiting for the count: the same as
    // setScrollPosition(lineNumberOf(offset) - linesAbove) once it is in.
    void showLineOf(int offset, int linesAbove = 0);

    // Puts the insertion point at offset and shows its line with up to
    // linesAbove lines above it. Needs no line numbers: before the field has
    // its real width the place is kept and shown as soon as it has.
    void showPlace(int offset, int linesAbove);

    // Whether every line number is known without waiting, and a place asked
    // for is shown; and waiting for both. lineNumbersReady() tells when.
    bool lineNumbersSettled() const;
    void settleLineNumbers();

    // The text as last read from or written to a file: storing it there
    // again can be skipped while inStepWith(file) holds.
    void markInStepWith(const QString& file);
    bool inStepWith(const QString& file) const;

    int textSize() const;
    void setTextSize(int points);

    // Where the field keeps its display-line counts between runs (see
    // lineCountCache): the user's cache folder unless set; an empty folder
    // keeps nothing. For the counts made from now on.
    void setCountsFolder(const QString& folder);
    QString countsFolder() const;

    // How many times a line count of this field has taken a copy of its
    // whole text from the document: a book opened from a file that holds the
    // text as the count reads it is counted without one, and a book whose
    // counts are kept from before is not counted at all. For tests and
    // benchmarks.
    quint64 textCopiesForCounting() const { return copiesForCounting_; }

    // Underlines misspelt words on screen; never changes the text.
    spelling::SpellHighlighter* spelling() const { return spelling_; }

signals:
    // Every paragraph now has its line count at the current width and font,
    // and the place asked for, if any, is shown.
    void lineNumbersReady();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasRealWidth() const;
    void giveRealWidth();
    void layoutChanged();
    void startCounting();
    void countingDone(quint64 id);
    void takeCounts();
    bool agreesWithView(const std::vector<int>& counts);
    void stopCounting();
    void applyPlace();
    void scrollToShow(int offset, int linesAbove);
    // The rectangle, in viewport coordinates, of the line holding offset,
    // given while its paragraph starts above the view's bottom and ends below
    // its top.
    std::optional<QRectF> shownLineRect(int offset);
    void announceIfSettled();
    void textEdited(int position, int removed, int added);
    void layOutEdits();

    void beginSettingText();
    void endSettingText();

    bool settingText_ = false;
    quint64 revision_ = 0;
    QString inStepFile_;
    quint64 inStepRevision_ = 0;

    // The width the document layout wraps at: the viewport's at the last
    // resize, 0 before the first.
    int wrapWidth_ = 0;
    enum class Numbering { Exact, Stale, Counting };
    Numbering numbering_ = Numbering::Exact;
    std::unique_ptr<LineCounting> counting_;
    // The digest of the text as read from a file, which finds its kept line
    // counts, until the text changes.
    std::shared_ptr<TextDigestRun> digested_;
    // The file the text was read from, when it holds the text as the line
    // count reads it: a count reads it again instead of a copy of the
    // document, until the text changes.
    std::shared_ptr<const OpenTextFile> textFile_;
    qsizetype textFileBytes_ = 0;
    CountText countingText() const;
    void forgetTextSource();
    // Counts that a command still waits on, of a text or setting the field
    // has since left.
    std::vector<std::unique_ptr<LineCounting>> detached_;
    // Tells a finished count from one that was since replaced.
    quint64 countingId_ = 0;
    std::optional<QString> countsFolder_;
    mutable quint64 copiesForCounting_ = 0;
    // Edited stretches whose paragraphs the field has not laid out yet.
    QList<QPair<int, int>> edits_;

    struct Place {
        int offset;
        int linesAbove;
    };
    std::optional<Place> place_;
    spelling::SpellHighlighter* spelling_ = nullptr;
};

} // namespace book_field
