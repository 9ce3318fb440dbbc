#pragma once

#include "platform/spell_checker.h"

#include <QObject>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <optional>

class QMenu;
class QPlainTextEdit;
class QPoint;
class QTimer;

namespace platform {

// Underlines misspelt words in a text field, as a display format only: the
// text itself never changes. Only the paragraphs on screen and a margin
// around them are checked, after they are painted, so that a long book opens,
// pages and finds as fast as without checking; edited paragraphs are checked
// again at once.
class SpellHighlighter : public QObject {
    Q_OBJECT
public:
    explicit SpellHighlighter(QPlainTextEdit* field);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    const std::shared_ptr<SpellChecker>& checker() const { return checker_; }

    // A word of the text, by its offset in the whole text.
    struct Word {
        int position = 0;
        int length = 0;
        QString text;
    };
    // The misspelt word holding the character offset, if checking is on.
    std::optional<Word> misspeltAt(int position) const;

    // Checks what is on screen now rather than after the next paint.
    void checkShown();
    // Whether a paragraph's underlines are current.
    bool isChecked(const QTextBlock& block) const;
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
    void schedule();
    void recheckAll();
    void checkBlock(const QTextBlock& block);
    void setUnderlines(const QTextBlock& block, const QList<QTextLayout::FormatRange>& ranges);
    void textEdited(int position, int removed, int added);
    void replaceWord(const Word& word, const QString& replacement);

    QPlainTextEdit* field_;
    QWidget* viewport_;
    std::shared_ptr<SpellChecker> checker_;
    QTimer* pending_;
    bool enabled_ = true;
    int generation_ = 0;
    int paragraphsChecked_ = 0;
};

} // namespace platform
