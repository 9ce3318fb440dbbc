#pragma once

#include "spelling/spell_checker.h"

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QTextBlock>
#include <array>
#include <memory>
#include <optional>

class QMenu;
class QPainter;
class QPlainTextEdit;
class QPoint;
class QTextLine;
class QThreadPool;

namespace spelling {

// Underlines misspelt words in a text field, as a display format only: the
// text and its layout never change. A paragraph is checked when it is first
// painted, and its underlines are drawn over the text in that same paint:
// the page is painted once, and opening, paging and finding a long book
// cost only the check of the paragraphs new to the screen. Paragraphs never
// painted are never checked; edited paragraphs are checked again at once.
class SpellHighlighter : public QObject {
    Q_OBJECT
public:
    explicit SpellHighlighter(QPlainTextEdit* field);
    ~SpellHighlighter() override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    const std::shared_ptr<SpellChecker>& checker() const { return checker_; }
    // The checker to underline with, from now on; without one (as made),
    // nothing is underlined.
    void setChecker(std::shared_ptr<SpellChecker> checker);
    // Checking is on and a dictionary is there to check with.
    bool isChecking() const;

    // A word of the text, by its offset in the whole text.
    struct Word {
        int position = 0;
        int length = 0;
        QString text;
    };
    // The misspelt word holding the character offset, if checking is on.
    std::optional<Word> misspeltAt(int position) const;

    // The field calls this from its paint event before drawing its text:
    // the paragraphs in area not checked yet are checked at once when every
    // word's answer is remembered, else on another thread while the field
    // draws them. first is the field's first visible
    // paragraph, drawn at offset.
    void prepare(const QRect& area, const QTextBlock& first, const QPointF& offset);
    // The field calls this from its paint event, after drawing its text:
    // checks the paragraphs in area not checked yet (or takes what prepare()
    // found) and draws the underlines there.
    void paint(const QRect& area, const QTextBlock& first, const QPointF& offset);

    // Whether a paragraph's underlines are current.
    bool isChecked(const QTextBlock& block) const;
    // The misspelt words of a checked paragraph, by their offset in it.
    QList<WordSpan> underlines(const QTextBlock& block) const;

    // Where an underline is drawn: under the characters start to end of a
    // paragraph, all on one of its lines, from x1 to x2 in the paragraph's
    // layout.
    struct Stroke {
        int line = 0;
        int start = 0;
        int end = 0;
        qreal x1 = 0;
        qreal x2 = 0;
    };
    // The strokes of a checked paragraph as the field now lays it out.
    QList<Stroke> strokes(const QTextBlock& block);
    // Paragraphs checked since the field was made: a measure of the work,
    // not of the time.
    int paragraphsChecked() const { return paragraphsChecked_; }

    // The context menu for a point of the field: the field's own, with
    // suggestions, "Add to Dictionary" and "Ignore All" on top when the
    // point is on a misspelt word.
    QMenu* contextMenuAt(const QPoint& viewportPos, bool fromKeyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Batch;
    // Calls visit(block, text) for each paragraph the field draws in area.
    template <typename Visit>
    void forEachShown(const QRect& area, const QTextBlock& first, const QPointF& offset,
                      Visit&& visit) const;
    // Waits for the paragraphs prepare() gave out; nullptr if none.
    std::shared_ptr<Batch> takeBatch();
    void recheckAll();
    // Answers the paragraph's text, which the check has at hand anyway.
    QString checkBlock(const QTextBlock& block);
    void drawUnderlines(QPainter& painter, const QTextBlock& block, const QPointF& at,
                        const QString& text);
    // Where the underlines of a checked paragraph go in its present layout;
    // text is the paragraph's, or null to be fetched when needed.
    const QList<Stroke>& placeStrokes(const QTextBlock& block, const QString& text);
    // Where the characters of a line are, found without the layout; false
    // when adding up their advances would not give the layout's answer.
    bool addsUp(const QTextLine& line, QStringView text);
    // Forgets the advances measured when the field's font has changed.
    void useFieldFont();
    qreal advanceOf(char16_t c);
    void textEdited(int position, int removed, int added);
    void replaceWord(const Word& word, const QString& replacement);

    QPlainTextEdit* field_;
    QWidget* viewport_;
    std::shared_ptr<SpellChecker> checker_;
    // One wave of the underline, drawn side by side along a word.
    QPixmap wave_;
    int waveHeight_ = 0;
    bool enabled_ = true;
    int generation_ = 0;
    int paragraphsChecked_ = 0;

    // Paragraphs being checked beside the drawing of their text.
    std::shared_ptr<Batch> batch_;
    QThreadPool* pool_;

    // A lone glyph's advance for each character that measures alone (NaN:
    // not measured yet) in the field's font, which fontSerial_ counts.
    static constexpr int Measured = 0x250 - 0x20 + 0x2028 - 0x2010;
    std::array<qreal, Measured> advances_{};
    QFont font_;
    bool designMetrics_ = false;
    int fontSerial_ = 0;
};

} // namespace spelling
