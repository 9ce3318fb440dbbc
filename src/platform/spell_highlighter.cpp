#include "platform/spell_highlighter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

namespace platform {

namespace {

// How many suggestions the context menu offers at most.
constexpr int MostSuggestions = 5;
// Edits that span more paragraphs than this (a paste, a new book)
// are left to the next paint.
constexpr int MostParagraphsAtOnce = 50;

// What a paragraph's underlines were made from: its text's revision and the
// word list's generation at the time.
class Checked : public QTextBlockUserData {
public:
    Checked(int revision, int generation) : revision(revision), generation(generation) {}
    int revision;
    int generation;
};

const QTextCharFormat& misspeltFormat() {
    static const QTextCharFormat format = [] {
        QTextCharFormat f;
        f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        f.setUnderlineColor(Qt::red);
        return f;
    }();
    return format;
}

Checked* checkedData(const QTextBlock& block) { return dynamic_cast<Checked*>(block.userData()); }

} // namespace

SpellHighlighter::SpellHighlighter(QPlainTextEdit* field)
    : QObject(field), field_(field), viewport_(field->viewport()), checker_(spellChecker()),
      pending_(new QTimer(this)) {
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, &SpellHighlighter::checkShown);
    // Every paint may show paragraphs not yet checked: scrolling, paging,
    // finding, a new book, a new size.
    viewport_->installEventFilter(this);
    connect(field_->document(), &QTextDocument::contentsChange, this, &SpellHighlighter::textEdited);
}

void SpellHighlighter::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    recheckAll();
}

bool SpellHighlighter::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport is asked: the field may be half destroyed by the
    // time its viewport's last events come.
    if (watched == viewport_) {
        if (event->type() == QEvent::Paint) {
            schedule();
        } else if (event->type() == QEvent::ContextMenu) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = contextMenuAt(e->pos(), e->reason() == QContextMenuEvent::Keyboard);
            if (menu) {
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(e->globalPos());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void SpellHighlighter::schedule() {
    if (enabled_ && checker_->available() && !pending_->isActive()) pending_->start();
}

bool SpellHighlighter::isChecked(const QTextBlock& block) const {
    const Checked* data = checkedData(block);
    return data && data->revision == block.revision() && data->generation == generation_;
}

void SpellHighlighter::checkShown() {
    pending_->stop();
    if (!enabled_ || !checker_->available() || !field_->isVisible()) return;
    const QTextBlock first = field_->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = field_->cursorForPosition(QPoint(0, field_->viewport()->height())).block();
    if (!first.isValid() || !last.isValid()) return;
    // The margin: as many paragraphs again above and below as are shown.
    const int margin = std::max(last.blockNumber() - first.blockNumber() + 1, 3);
    // Above the view only paragraphs already laid out: laying out one there
    // would renumber the lines and move the text under the user's eyes.
    QTextBlock b = first.previous();
    for (int i = 0; i < margin && b.isValid() && b.layout()->lineCount() > 0; ++i, b = b.previous())
        checkBlock(b);
    b = first;
    for (const int end = last.blockNumber() + margin; b.isValid() && b.blockNumber() <= end; b = b.next())
        checkBlock(b);
}

void SpellHighlighter::checkBlock(const QTextBlock& block) {
    if (isChecked(block)) return;
    QList<QTextLayout::FormatRange> ranges;
    const QString text = block.text();
    for (const WordSpan& w : wordsToCheck(text))
        if (!checker_->check(QStringView(text).mid(w.start, w.length)))
            ranges.append({w.start, w.length, misspeltFormat()});
    setUnderlines(block, ranges);
    QTextBlock(block).setUserData(new Checked(block.revision(), generation_));
    ++paragraphsChecked_;
}

void SpellHighlighter::setUnderlines(const QTextBlock& block, const QList<QTextLayout::FormatRange>& ranges) {
    QTextLayout* layout = block.layout();
    if (layout->formats() == ranges) return;
    layout->setFormats(ranges);
    field_->document()->markContentsDirty(block.position(), block.length());
}

void SpellHighlighter::recheckAll() {
    ++generation_;
    if (!enabled_) {
        for (QTextBlock b = field_->document()->firstBlock(); b.isValid(); b = b.next()) {
            if (!checkedData(b)) continue;
            setUnderlines(b, {});
            b.setUserData(nullptr);
        }
        return;
    }
    schedule();
}

void SpellHighlighter::textEdited(int position, int removed, int added) {
    if (!enabled_ || !checker_->available() || (removed == 0 && added == 0)) return;
    // An edited paragraph's underlines would sit on the wrong letters until
    // the next paint, so it is checked again before that paint.
    QTextDocument* doc = field_->document();
    const QTextBlock first = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + added);
    if (first.isValid() && last.isValid() && last.blockNumber() - first.blockNumber() < MostParagraphsAtOnce) {
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
            if (checkedData(b)) checkBlock(b);
    }
    schedule();
}

std::optional<SpellHighlighter::Word> SpellHighlighter::misspeltAt(int position) const {
    if (!enabled_ || !checker_->available()) return std::nullopt;
    const QTextBlock block = field_->document()->findBlock(position);
    if (!block.isValid()) return std::nullopt;
    const QString text = block.text();
    const int offset = position - block.position();
    for (const WordSpan& w : wordsToCheck(text)) {
        if (offset < w.start || offset > w.start + w.length) continue;
        const QString word = text.mid(w.start, w.length);
        if (checker_->check(word)) return std::nullopt;
        return Word{block.position() + w.start, w.length, word};
    }
    return std::nullopt;
}

QMenu* SpellHighlighter::contextMenuAt(const QPoint& viewportPos, bool fromKeyboard) {
    const int position = fromKeyboard ? field_->textCursor().position()
                                      : field_->cursorForPosition(viewportPos).position();
    const std::optional<Word> word = misspeltAt(position);
    if (!word) return nullptr;
    QMenu* menu = field_->createStandardContextMenu(viewportPos);
    QAction* before = menu->actions().value(0);
    const Word w = *word;
    if (!field_->isReadOnly()) {
        const QStringList suggestions = checker_->suggest(w.text, MostSuggestions);
        for (const QString& s : suggestions) {
            auto* a = new QAction(s, menu);
            a->setObjectName(QStringLiteral("SpellingSuggestion"));
            connect(a, &QAction::triggered, this, [this, w, s] { replaceWord(w, s); });
            menu->insertAction(before, a);
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(QStringLiteral("No Guesses Found"), menu);
            none->setObjectName(QStringLiteral("SpellingNoGuesses"));
            none->setEnabled(false);
            menu->insertAction(before, none);
        }
        menu->insertSeparator(before);
    }
    auto* add = new QAction(QStringLiteral("Add to Dictionary"), menu);
    add->setObjectName(QStringLiteral("SpellingAddToDictionary"));
    connect(add, &QAction::triggered, this, [this, w] {
        checker_->addToPersonal(w.text);
        recheckAll();
    });
    auto* ignore = new QAction(QStringLiteral("Ignore All"), menu);
    ignore->setObjectName(QStringLiteral("SpellingIgnoreAll"));
    connect(ignore, &QAction::triggered, this, [this, w] {
        checker_->ignoreForThisRun(w.text);
        recheckAll();
    });
    menu->insertAction(before, add);
    menu->insertAction(before, ignore);
    menu->insertSeparator(before);
    return menu;
}

void SpellHighlighter::replaceWord(const Word& word, const QString& replacement) {
    QTextDocument* doc = field_->document();
    // The text may have changed while the menu was open.
    if (word.position + word.length > doc->characterCount() - 1) return;
    QTextCursor c(doc);
    c.setPosition(word.position);
    c.setPosition(word.position + word.length, QTextCursor::KeepAnchor);
    if (c.selectedText() != word.text) return;
    c.beginEditBlock();
    c.insertText(replacement);
    c.endEditBlock();
    field_->setTextCursor(c);
}

} // namespace platform
