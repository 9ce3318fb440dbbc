#include "spelling/spell_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRunnable>
#include <QSemaphore>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace spelling {

namespace {

// How many suggestions the context menu offers at most.
constexpr int MostSuggestions = 5;
// Less text than this with words new to the checker is checked at once:
// handing it to another thread would cost more than it saves.
constexpr qsizetype LeastToHandOver = 1000;
// Edits that span more paragraphs than this (a paste, a new book) are left
// to the next paint.
constexpr int MostParagraphsAtOnce = 50;

// A paragraph's misspelt words, and what they were found from: its text's
// revision and the word list's generation at the time. Where their
// underlines go is worked out when they are first drawn, and kept while the
// paragraph keeps its lines and the field its font: a paragraph is painted
// again and again (the cursor blinks) but rarely laid out anew.
class Checked : public QTextBlockUserData {
public:
    Checked(int revision, int generation, QList<WordSpan> misspelt)
        : revision(revision), generation(generation), misspelt(std::move(misspelt)) {}
    int revision;
    int generation;
    QList<WordSpan> misspelt;
    QList<SpellHighlighter::Stroke> strokes;
    // The layout the strokes were placed in: its lines, their width and the
    // font's serial (0: not placed yet).
    int placedLines = 0;
    qreal placedWidth = 0;
    int placedFont = 0;
};

Checked* checkedData(const QTextBlock& block) {
    return dynamic_cast<Checked*>(block.userData());
}

// Characters that take the advance of their own glyph wherever they stand
// in a left-to-right line of a font used without shaping: Latin letters,
// digits and the usual punctuation. Tabs, soft hyphens, marks, controls and
// every other script are measured by the layout itself.
bool measuresAlone(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x250) return u >= 0x20 && (u < 0x7F || u >= 0xA0) && u != 0xAD;
    return u >= 0x2010 && u < 0x2028;
}

int advanceSlot(char16_t c) {
    return c < 0x250 ? c - 0x20 : c - 0x2010 + (0x250 - 0x20);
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
    : QObject(field), field_(field), viewport_(field->viewport()), pool_(new QThreadPool(this)) {
    pool_->setMaxThreadCount(1);
    advances_.fill(std::numeric_limits<qreal>::quiet_NaN());
    viewport_->installEventFilter(this);
    connect(field_->document(), &QTextDocument::contentsChange, this,
            &SpellHighlighter::textEdited);
}

// Paragraphs new to the screen, checked on the pool's thread while the
// field draws their text: the checker is used by no other thread meanwhile,
// since the paint that made the batch takes it before it returns.
struct SpellHighlighter::Batch {
    void run() {
        misspelt.reserve(texts.size());
        for (const QString& text : texts)
            misspelt.push_back(checker->misspeltIn(text));
        done.release();
    }
    std::shared_ptr<SpellChecker> checker;
    int generation = 0;
    std::vector<QTextBlock> blocks;
    std::vector<int> revisions;
    std::vector<QString> texts;
    std::vector<QList<WordSpan>> misspelt;
    QSemaphore done;
    // The pool's task, until it starts.
    QRunnable* task = nullptr;
};

SpellHighlighter::~SpellHighlighter() {
    takeBatch();
}

void SpellHighlighter::setChecker(std::shared_ptr<SpellChecker> checker) {
    if (checker_ == checker) return;
    takeBatch();
    checker_ = std::move(checker);
    recheckAll();
}

bool SpellHighlighter::isChecking() const {
    return enabled_ && checker_ && checker_->available();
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

template <typename Visit>
void SpellHighlighter::forEachShown(const QRect& area, const QTextBlock& first,
                                    const QPointF& offset, Visit&& visit) const {
    QAbstractTextDocumentLayout* layout = field_->document()->documentLayout();
    QPointF at = offset;
    // The same walk as the field's own paint, so that exactly the
    // paragraphs it draws are checked.
    for (QTextBlock b = first; b.isValid() && at.y() <= area.bottom(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b).translated(at);
        if (b.isVisible() && r.bottom() >= area.top()) visit(b, at);
        at.ry() += r.height();
    }
}

void SpellHighlighter::prepare(const QRect& area, const QTextBlock& first, const QPointF& offset) {
    takeBatch();
    if (!isChecking() || area.isEmpty()) return;
    auto batch = std::make_shared<Batch>();
    batch->checker = checker_;
    batch->generation = generation_;
    qsizetype length = 0;
    forEachShown(area, first, offset, [&](const QTextBlock& b, const QPointF&) {
        if (isChecked(b)) return;
        QString text = b.text();
        // A paragraph whose words all have their answers already is done
        // here: waking another thread would cost more than the lookups.
        if (std::optional<QList<WordSpan>> known = checker_->knownMisspeltIn(text)) {
            QTextBlock(b).setUserData(new Checked(b.revision(), generation_, std::move(*known)));
            ++paragraphsChecked_;
            return;
        }
        batch->blocks.push_back(b);
        batch->revisions.push_back(b.revision());
        length += text.size();
        batch->texts.push_back(std::move(text));
    });
    if (length < LeastToHandOver) return;
    batch->task = QRunnable::create([batch] { batch->run(); });
    batch_ = batch;
    pool_->start(batch->task);
}

std::shared_ptr<SpellHighlighter::Batch> SpellHighlighter::takeBatch() {
    if (!batch_) return nullptr;
    // Not started yet (the other processor is busy): this thread does it.
    if (pool_->tryTake(batch_->task)) {
        batch_->task->run();
        delete batch_->task;
    }
    batch_->done.acquire();
    return std::move(batch_);
}

void SpellHighlighter::paint(const QRect& area, const QTextBlock& first, const QPointF& offset) {
    const std::shared_ptr<Batch> batch = takeBatch();
    if (!isChecking() || area.isEmpty()) return;
    // The wave's height follows the font's size.
    const qreal lineHeight = QFontMetricsF(field_->font()).height();
    const int height = std::max(3, int(std::lround(lineHeight / 6)));
    const qreal ratio = viewport_->devicePixelRatioF();
    if (wave_.isNull() || waveHeight_ != height || wave_.devicePixelRatio() != ratio) {
        wave_ = makeWave(height, ratio);
        waveHeight_ = height;
    }
    useFieldFont();
    QPainter painter(viewport_);
    size_t next = 0;
    forEachShown(area, first, offset, [&](const QTextBlock& b, const QPointF& at) {
        QString text;
        if (!isChecked(b)) {
            // What the batch found, if it holds this paragraph as it is now.
            while (batch && next < batch->blocks.size() &&
                   batch->blocks[next].blockNumber() < b.blockNumber())
                ++next;
            if (batch && next < batch->blocks.size() && batch->blocks[next] == b &&
                batch->revisions[next] == b.revision() && batch->generation == generation_) {
                text = batch->texts[next];
                QTextBlock(b).setUserData(
                    new Checked(b.revision(), generation_, std::move(batch->misspelt[next])));
                ++paragraphsChecked_;
            } else {
                text = checkBlock(b);
            }
        }
        drawUnderlines(painter, b, at, text);
    });
}

void SpellHighlighter::drawUnderlines(QPainter& painter, const QTextBlock& block, const QPointF& at,
                                      const QString& text) {
    const Checked* data = checkedData(block);
    if (!data || data->misspelt.isEmpty()) return;
    const QTextLayout* layout = block.layout();
    const int height = waveHeight_;
    const qreal stripWidth = wave_.width() / wave_.devicePixelRatio();
    const QPointF origin = at + layout->position();
    for (const Stroke& s : placeStrokes(block, text)) {
        const QTextLine line = layout->lineAt(s.line);
        // Just under the letters, inside the line's own height.
        const qreal baseline = origin.y() + line.y() + line.ascent();
        const qreal y = std::min(baseline + 1, origin.y() + line.y() + line.height() - height);
        qreal x = origin.x() + std::min(s.x1, s.x2);
        for (qreal left = std::abs(s.x2 - s.x1); left > 0; left -= stripWidth, x += stripWidth) {
            const qreal width = std::min(left, stripWidth);
            painter.drawPixmap(QRectF(x, y, width, height), wave_,
                               QRectF(0, 0, width * wave_.devicePixelRatio(), wave_.height()));
        }
    }
}

QList<SpellHighlighter::Stroke> SpellHighlighter::strokes(const QTextBlock& block) {
    if (!enabled_ || !isChecked(block)) return {};
    useFieldFont();
    return placeStrokes(block, QString());
}

const QList<SpellHighlighter::Stroke>& SpellHighlighter::placeStrokes(const QTextBlock& block,
                                                                      const QString& given) {
    Checked* data = checkedData(block);
    const QTextLayout* layout = block.layout();
    const int lines = layout->lineCount();
    const qreal width = lines > 0 ? layout->lineAt(0).width() : 0;
    if (data->placedFont == fontSerial_ && data->placedLines == lines && data->placedWidth == width)
        return data->strokes;
    data->strokes.clear();
    data->placedFont = fontSerial_;
    data->placedLines = lines;
    data->placedWidth = width;
    if (data->misspelt.isEmpty() || lines == 0) return data->strokes;

    // Asking the layout where a character is lays the whole paragraph out
    // again, glyph by glyph, since the field keeps no glyphs once it has
    // drawn them. In a left-to-right paragraph of characters that measure
    // alone, adding up their advances gives the same answer for a fraction
    // of the work; a line whose advances do not add up to its own width
    // (kerning, a fallback font) is left to the layout.
    const QString text = given.isNull() ? block.text() : given;
    const QTextOption& option = layout->textOption();
    const bool plainLines =
        !(option.alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) &&
        !(option.flags() &
          (QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators |
           QTextOption::IncludeTrailingSpaces | QTextOption::ShowDocumentTerminator)) &&
        (option.textDirection() == Qt::LeftToRight ||
         (option.textDirection() == Qt::LayoutDirectionAuto && !text.isRightToLeft()));
    const bool clip = option.wrapMode() != QTextOption::NoWrap;

    int index = -1;
    QTextLine line;
    int lineEnd = 0;
    bool adding = false; // along this line by the advances
    int addedTo = 0;
    qreal x = 0;
    const auto nextLine = [&] {
        line = layout->lineAt(++index);
        const int start = line.textStart();
        lineEnd = start + line.textLength();
        addedTo = start;
        x = line.x();
        adding = plainLines && lineEnd <= text.size() && addsUp(line, text);
    };
    const auto xAt = [&](int pos) {
        if (!adding) return line.cursorToX(pos);
        for (; addedTo < pos; ++addedTo)
            x += advanceOf(text[addedTo].unicode());
        return clip ? std::min(x, line.x() + line.width()) : x;
    };
    nextLine();
    for (const WordSpan& w : data->misspelt) {
        const int end = w.start + w.length;
        // A word wider than the field is wrapped over several lines.
        for (int pos = w.start; pos < end;) {
            while (lineEnd <= pos && index + 1 < lines)
                nextLine();
            if (lineEnd <= pos) return data->strokes;
            const int stop = std::min(end, lineEnd);
            const qreal x1 = xAt(pos);
            data->strokes.append({index, pos, stop, x1, xAt(stop)});
            pos = stop;
        }
    }
    return data->strokes;
}

bool SpellHighlighter::addsUp(const QTextLine& line, QStringView text) {
    const int from = line.textStart();
    int to = from + line.textLength();
    // Trailing spaces are no part of the line's width.
    while (to > from && text[to - 1] == u' ')
        --to;
    qreal width = 0;
    for (int i = from; i < to; ++i) {
        if (!measuresAlone(text[i])) return false;
        width += advanceOf(text[i].unicode());
    }
    return std::abs(width - line.horizontalAdvance()) < 1.0 / 256;
}

void SpellHighlighter::useFieldFont() {
    QTextDocument* doc = field_->document();
    QFont font = doc->defaultFont();
    if (QPaintDevice* device = doc->documentLayout()->paintDevice()) font = QFont(font, device);
    const bool designMetrics = doc->defaultTextOption().useDesignMetrics();
    if (fontSerial_ != 0 && font == font_ && designMetrics == designMetrics_) return;
    font_ = font;
    designMetrics_ = designMetrics;
    ++fontSerial_;
    advances_.fill(std::numeric_limits<qreal>::quiet_NaN());
}

qreal SpellHighlighter::advanceOf(char16_t c) {
    qreal& advance = advances_[advanceSlot(c)];
    if (std::isnan(advance)) {
        // Laid out alone, the way the field lays out its lines.
        QTextLayout alone(QString(QChar(c)), font_);
        QTextOption option;
        option.setUseDesignMetrics(designMetrics_);
        alone.setTextOption(option);
        alone.beginLayout();
        QTextLine line = alone.createLine();
        line.setLineWidth(1000 * QFontMetricsF(font_).height());
        alone.endLayout();
        advance = line.cursorToX(1) - line.cursorToX(0);
    }
    return advance;
}

QString SpellHighlighter::checkBlock(const QTextBlock& block) {
    QString text = block.text();
    QTextBlock(block).setUserData(
        new Checked(block.revision(), generation_, checker_->misspeltIn(text)));
    ++paragraphsChecked_;
    return text;
}

void SpellHighlighter::recheckAll() {
    ++generation_;
    viewport_->update();
}

void SpellHighlighter::textEdited(int position, int removed, int added) {
    if (!isChecking() || (removed == 0 && added == 0)) return;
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
    if (!isChecking()) return std::nullopt;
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
    const Word& w = *word;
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

} // namespace spelling
