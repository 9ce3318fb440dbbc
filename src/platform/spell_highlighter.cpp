#include "platform/spell_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform {

namespace {

// How many suggestions the context menu offers at most.
constexpr int MostSuggestions = 5;
// Edits that span more paragraphs than this (a paste, a new book) are left
// to the next paint.
constexpr int MostParagraphsAtOnce = 50;

// A paragraph's misspelt words, and what they were found from: its text's
// revision and the word list's generation at the time.
class Checked : public QTextBlockUserData {
public:
    Checked(int revision, int generation, QList<WordSpan> misspelt)
        : revision(revision), generation(generation), misspelt(std::move(misspelt)) {}
    int revision;
    int generation;
    QList<WordSpan> misspelt;
};

Checked* checkedData(const QTextBlock& block) {
    return dynamic_cast<Checked*>(block.userData());
}

// How many periods of the wave one strip holds: most words need one strip.
constexpr int WavesInStrip = 40;

// A strip of the red wavy line desktop programs draw under misspelt words,
// height pixels high; a word's underline is cut from it.
QPixmap makeWave(int height, qreal pixelRatio) {
    const int width = 2 * height * WavesInStrip;
    QPixmap wave(QSize(width, height) * pixelRatio);
    wave.setDevicePixelRatio(pixelRatio);
    wave.fill(Qt::transparent);
    QPainter p(&wave);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 1.0));
    const qreal middle = height / 2.0;
    const qreal swing = (height - 1.0) / 2.0;
    QPolygonF line;
    for (qreal x = 0; x <= width; x += 0.5)
        line << QPointF(x, middle - swing * std::sin(std::numbers::pi * x / height));
    p.drawPolyline(line);
    return wave;
}

} // namespace

SpellHighlighter::SpellHighlighter(QPlainTextEdit* field)
    : QObject(field), field_(field), viewport_(field->viewport()), checker_(spellChecker()) {
    viewport_->installEventFilter(this);
    connect(field_->document(), &QTextDocument::contentsChange, this,
            &SpellHighlighter::textEdited);
}

void SpellHighlighter::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    recheckAll();
}

bool SpellHighlighter::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport is asked: the field may be half destroyed by the
    // time its viewport's last events come.
    if (watched == viewport_ && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = contextMenuAt(e->pos(), e->reason() == QContextMenuEvent::Keyboard);
        if (menu) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(e->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool SpellHighlighter::isChecked(const QTextBlock& block) const {
    const Checked* data = checkedData(block);
    return data && data->revision == block.revision() && data->generation == generation_;
}

QList<WordSpan> SpellHighlighter::underlines(const QTextBlock& block) const {
    if (!enabled_ || !isChecked(block)) return {};
    return checkedData(block)->misspelt;
}

void SpellHighlighter::paint(const QRect& area, const QTextBlock& first, const QPointF& offset) {
    if (!enabled_ || !checker_->available() || area.isEmpty()) return;
    QAbstractTextDocumentLayout* layout = field_->document()->documentLayout();
    // The wave's height follows the font's size.
    const qreal lineHeight = QFontMetricsF(field_->font()).height();
    const int height = std::max(3, int(std::lround(lineHeight / 6)));
    const qreal ratio = viewport_->devicePixelRatioF();
    if (wave_.isNull() || waveHeight_ != height || wave_.devicePixelRatio() != ratio) {
        wave_ = makeWave(height, ratio);
        waveHeight_ = height;
    }
    QPainter painter(viewport_);
    QPointF at = offset;
    // The same walk as the field's own paint, so that exactly the
    // paragraphs it drew are checked.
    for (QTextBlock b = first; b.isValid() && at.y() <= area.bottom(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b).translated(at);
        if (b.isVisible() && r.bottom() >= area.top()) {
            if (!isChecked(b)) checkBlock(b);
            drawUnderlines(painter, b, at);
        }
        at.ry() += r.height();
    }
}

void SpellHighlighter::drawUnderlines(QPainter& painter, const QTextBlock& block,
                                      const QPointF& at) {
    const Checked* data = checkedData(block);
    if (!data || data->misspelt.isEmpty()) return;
    const QTextLayout* text = block.layout();
    const int height = waveHeight_;
    const qreal stripWidth = wave_.width() / wave_.devicePixelRatio();
    const QPointF origin = at + text->position();
    for (const WordSpan& w : data->misspelt) {
        const int end = w.start + w.length;
        // A word wider than the field is wrapped over several lines.
        for (int pos = w.start; pos < end;) {
            const QTextLine line = text->lineForTextPosition(pos);
            if (!line.isValid()) break;
            const int stop = std::min(end, line.textStart() + line.textLength());
            if (stop <= pos) break;
            const qreal x1 = line.cursorToX(pos);
            const qreal x2 = line.cursorToX(stop);
            // Just under the letters, inside the line's own height.
            const qreal baseline = origin.y() + line.y() + line.ascent();
            const qreal y = std::min(baseline + 1, origin.y() + line.y() + line.height() - height);
            qreal x = origin.x() + std::min(x1, x2);
            for (qreal left = std::abs(x2 - x1); left > 0; left -= stripWidth, x += stripWidth) {
                const qreal width = std::min(left, stripWidth);
                painter.drawPixmap(QRectF(x, y, width, height), wave_,
                                   QRectF(0, 0, width * wave_.devicePixelRatio(), wave_.height()));
            }
            pos = stop;
        }
    }
}

void SpellHighlighter::checkBlock(const QTextBlock& block) {
    QList<WordSpan> misspelt;
    const QString text = block.text();
    for (const WordSpan& w : wordsToCheck(text))
        if (!checker_->check(QStringView(text).mid(w.start, w.length))) misspelt.append(w);
    QTextBlock(block).setUserData(new Checked(block.revision(), generation_, std::move(misspelt)));
    ++paragraphsChecked_;
}

void SpellHighlighter::recheckAll() {
    ++generation_;
    viewport_->update();
}

void SpellHighlighter::textEdited(int position, int removed, int added) {
    if (!enabled_ || !checker_->available() || (removed == 0 && added == 0)) return;
    // The next paint would check an edited paragraph again in any case;
    // doing it now keeps what underlines() answers true to the text between
    // the edit and that paint.
    QTextDocument* doc = field_->document();
    const QTextBlock first = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + added);
    if (first.isValid() && last.isValid() &&
        last.blockNumber() - first.blockNumber() < MostParagraphsAtOnce) {
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber();
             b = b.next())
            if (checkedData(b)) checkBlock(b);
    }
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
