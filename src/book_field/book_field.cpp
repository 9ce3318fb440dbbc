#include "book_field/book_field.h"

#include "book_field/book_field_accessible.h"
#include "book_field/document_fill.h"
#include "book_field/line_count_cache.h"
#include "book_field/wrap_count.h"
#include "platform/text_file.h"
#include "spelling/spell_highlighter.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace book_field {

using platform::decodeText;

namespace {

// Below this size the field simply lays out every paragraph itself: it takes
// a few milliseconds, and a worker would cost more than it saves.
constexpr int SmallText = 64 * 1024;

// The bytes of a file read at a time into the document: small beside the
// document, so that reading adds little to the memory it takes.
constexpr qsizetype FileStretch = 256 * 1024;

// Whether a document given the text of these UTF-8 bytes keeps it byte for
// byte, line feeds becoming paragraph breaks: no byte-order mark to drop, no
// carriage return, and none of the characters the document itself uses to
// mark paragraphs and frames (U+2029, U+FDD0, U+FDD1). Each byte is looked for
// with memchr: one pass of QByteArrayView::contains() per character took a
// quarter of a second on a 50 MB book.
bool documentKeepsBytes(QByteArrayView utf8) {
    if (utf8.isEmpty()) return true;
    if (utf8.startsWith("\xEF\xBB\xBF")) return false;
    const char* const begin = utf8.data();
    const char* const end = begin + utf8.size();
    if (std::memchr(begin, '\r', utf8.size())) return false;
    const auto anyAfter = [&](char lead, auto&& marks) {
        for (const char* p = begin; p < end; ++p) {
            p = static_cast<const char*>(std::memchr(p, lead, end - p));
            if (!p) return false;
            if (marks(QByteArrayView(p, end - p))) return true;
        }
        return false;
    };
    return !anyAfter('\xE2', [](QByteArrayView at) { return at.startsWith("\xE2\x80\xA9"); }) &&
           !anyAfter('\xEF', [](QByteArrayView at) {
               return at.startsWith("\xEF\xB7\x90") || at.startsWith("\xEF\xB7\x91");
           });
}

// A stretch of a text as the line count reads it once the document holds
// it: UTF-8, a line feed for each paragraph break. The document breaks
// paragraphs at a line feed, a carriage return, the two together, and its
// own marks. A stretch never ends between a carriage return and a line feed.
QByteArray countText(QStringView stretch) {
    QString text = stretch.toString();
    qsizetype to = 0;
    for (qsizetype from = 0; from < text.size(); ++from) {
        QChar c = text[from];
        switch (c.unicode()) {
        case u'\r':
            if (from + 1 < text.size() && text[from + 1] == u'\n') ++from;
            c = u'\n';
            break;
        case 0xfdd0:
        case 0xfdd1:
        case QChar::ParagraphSeparator:
            c = u'\n';
            break;
        default:
            break;
        }
        text[to++] = c;
    }
    text.truncate(to);
    return text.toUtf8();
}

// Puts a text into a field's document anew through a fill, which put is
// given: one edit, as from setPlainText(), that leaves nothing to undo, the
// document unmodified and the caret at the start. Returns what put returns.
bool fillAnew(QPlainTextEdit* field, const std::function<bool(DocumentFill&)>& put) {
    field->setPlainText(QString());
    QTextDocument* doc = field->document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    bool result = false;
    {
        // The document layout and the field see the whole text arrive at
        // once, when the fill finishes.
        DocumentFill fill(doc);
        result = put(fill);
        fill.finish();
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    // The insertion carried the caret along to the end.
    field->setTextCursor(QTextCursor(doc));
    return result;
}

QPlainTextDocumentLayout* plainLayout(const QTextDocument* document) {
    return qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
}

// The document's own characters for breaks and spaces become what text()
// shows, as QTextDocument::toPlainText() turns them.
void asPlainText(QString& raw) {
    for (QChar& c : raw) {
        switch (c.unicode()) {
        case 0xfdd0:
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
}

// The number of UTF-16 characters that UTF-8 bytes decode to.
qsizetype utf16Length(QByteArrayView utf8) {
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        // Every character starts with one byte that is no continuation
        // byte; those beyond 16 bits take two UTF-16 characters.
        length += (b & 0xc0) != 0x80;
        length += b >= 0xf0;
    }
    return length;
}

// The document's text as the line count reads it: UTF-8, a line feed for
// each paragraph break. It is built a stretch at a time, so that no copy of
// the whole text as the document holds it is ever made beside the document.
QByteArray countSnapshot(const QTextDocument* document) {
    const qsizetype length = document->characterCount() - 1;
    constexpr qsizetype Stretch = 64 * 1024;
    QByteArray utf8;
    utf8.reserve(length);
    for (qsizetype from = 0; from < length;) {
        qsizetype to = std::min(length, from + Stretch);
        QString piece = documentRawBetween(document, from, to);
        if (to < length && !piece.isEmpty() && piece.back().isHighSurrogate()) {
            piece.chop(1);
            --to;
        }
        for (QChar& c : piece)
            if (c == QChar::ParagraphSeparator) c = u'\n';
        utf8 += piece.toUtf8();
        from = to;
    }
    return utf8;
}

// Everything besides the text that decides how the field wraps a
// paragraph: the Qt that lays it out, the font as resolved for the field's
// paint device, the text option and the width. The advance of a sample line
// tells most changes of a font file under the same name.
QByteArray countKey(const QFont& font, const QPaintDevice* device, const QTextOption& option,
                    qreal width) {
    const auto number = [](qreal n) { return QByteArray::number(n, 'g', 17); };
    const QFontInfo info(font);
    QByteArray key = "qt " + QByteArray(qVersion()) + "\nfont " + font.toString().toUtf8() +
                     "\nresolved " + info.family().toUtf8() + ',' + info.styleName().toUtf8() +
                     ',' + QByteArray::number(info.pixelSize()) + ',' + number(info.pointSizeF()) +
                     ',' + QByteArray::number(info.weight()) + ',' +
                     QByteArray::number(int(info.style())) + ',' +
                     QByteArray::number(info.fixedPitch()) + "\nstrategy " +
                     QByteArray::number(int(font.styleStrategy())) + ',' +
                     QByteArray::number(int(font.hintingPreference()));
    if (device)
        key += "\ndevice " + QByteArray::number(device->logicalDpiX()) + ',' +
               QByteArray::number(device->logicalDpiY()) + ',' +
               number(device->devicePixelRatioF());
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    key += "\nadvance " +
           number(metrics.horizontalAdvance(
               QStringLiteral("The quick brown fox jumps over the lazy dog.\tÇa, 1234567890!"))) +
           ',' + number(metrics.height()) + ',' + number(metrics.leading());
    key += "\noption " + QByteArray::number(int(option.wrapMode())) + ',' +
           number(option.tabStopDistance()) + ',' + QByteArray::number(int(option.flags())) + ',' +
           QByteArray::number(int(option.alignment())) + ',' +
           QByteArray::number(int(option.textDirection())) + ',' +
           QByteArray::number(option.useDesignMetrics());
    for (const QTextOption::Tab& tab : option.tabs())
        key += "\ntab " + number(tab.position) + ',' + QByteArray::number(int(tab.type)) + ',' +
               QByteArray::number(tab.delimiter.unicode());
    key += "\nwidth " + number(width);
    return key;
}

} // namespace

// The text a line count reads: UTF-8, a line feed for each paragraph break.
// It is held in memory, or read again a piece at a time from the book file
// the document was filled from, when the document kept that file's bytes as
// they are: a book then never lies in memory twice. Every piece read from
// the file is checked against the digest made while the document took it,
// so that a file changed on disk since is never taken for the text.
class CountText {
public:
    explicit CountText(QByteArray text) : text_(std::move(text)), size_(text_.size()) {}
    CountText(std::shared_ptr<const OpenTextFile> file, std::shared_ptr<TextDigestRun> digest,
              qsizetype size)
        : file_(std::move(file)), digest_(std::move(digest)), size_(size) {}

    qsizetype size() const { return size_; }
    // The text itself when it is held in memory.
    const QByteArray& bytes() const { return text_; }

    // Where one reader is in a text read from a file: the piece of the
    // digest being checked, digested up to a byte, and the memory read into.
    struct Reading {
        QByteArray buffer;
        QCryptographicHash piece{QCryptographicHash::Blake2b_256};
        qsizetype digestedTo = -1;
    };

    // The stretch of the text that holds byte at, and the byte it starts at:
    // all of it when held in memory, else a little of the file, read into
    // reading's buffer. Each piece of the digest is digested as it is read
    // and checked once it is whole; false when the file no longer holds the
    // text. A reader that jumps about reads the pieces it lands in from their
    // start, so that nothing it reads goes unchecked.
    bool stretchAt(qsizetype at, Reading& reading, QByteArrayView& stretch, qsizetype& from) const {
        if (!file_) {
            stretch = text_;
            from = 0;
            return true;
        }
        from = at / ReadSize * ReadSize;
        if (reading.digestedTo != from) {
            if (!finish(reading)) return false;
            reading.digestedTo = from / TextDigest::PieceSize * TextDigest::PieceSize;
            reading.piece.reset();
            QByteArray skipped;
            while (reading.digestedTo < from)
                if (!digestNext(reading, skipped)) return false;
        }
        if (!digestNext(reading, reading.buffer)) return false;
        stretch = reading.buffer;
        return true;
    }

    // Checks the piece a reader is in the middle of, reading the rest of it.
    bool finish(Reading& reading) const {
        if (!file_) return true;
        QByteArray rest;
        while (reading.digestedTo >= 0 && reading.digestedTo % TextDigest::PieceSize != 0 &&
               reading.digestedTo < size_)
            if (!digestNext(reading, rest)) return false;
        return true;
    }

private:
    // Read from the file at a time: a few of them make a piece of the digest.
    static constexpr qsizetype ReadSize = 64 * 1024;

    // Reads and digests the next stretch of the piece being checked into
    // into, and checks the piece when that makes it whole.
    bool digestNext(Reading& reading, QByteArray& into) const {
        const qsizetype from = reading.digestedTo;
        const qsizetype size = std::min(ReadSize, size_ - from);
        into.resize(size);
        if (file_->readInto(from, into.data(), size) != size) return false;
        reading.piece.addData(into);
        reading.digestedTo += size;
        const qsizetype pieceStart = from / TextDigest::PieceSize * TextDigest::PieceSize;
        if (reading.digestedTo < std::min(pieceStart + TextDigest::PieceSize, size_)) return true;
        const bool same =
            digest_->digest().isPiece(int(from / TextDigest::PieceSize), reading.piece.result(),
                                      reading.digestedTo - pieceStart);
        reading.piece.reset();
        return same;
    }

    QByteArray text_;
    std::shared_ptr<const OpenTextFile> file_;
    std::shared_ptr<TextDigestRun> digest_;
    qsizetype size_ = 0;
};

// A count's text read paragraph by paragraph, in order. A paragraph starts
// at the start of the text and after each line feed, the end of the text
// included when the text ends with one.
class ParagraphReader {
public:
    explicit ParagraphReader(const CountText& text) : text_(text) {}

    // Goes to the first paragraph that starts at or after byte at.
    void seek(qsizetype at) {
        at_ = at;
        if (at_ <= 0 || at_ > text_.size()) return;
        if (!load(at_ - 1)) return;
        if (stretch_[at_ - 1 - from_] == '\n') return;
        while (at_ < text_.size()) {
            if (!load(at_)) return;
            const qsizetype lf = stretch_.sliced(at_ - from_).indexOf('\n');
            if (lf >= 0) {
                at_ += lf + 1;
                return;
            }
            at_ = from_ + stretch_.size();
        }
        // No paragraph starts after at.
        at_ = text_.size() + 1;
    }

    // The byte the next paragraph starts at; beyond the text after the last.
    qsizetype position() const { return at_; }
    // Whether the text could not be read, once the reading is done.
    bool failed() {
        if (!failed_ && !text_.finish(reading_)) failed_ = true;
        return failed_;
    }

    // The next paragraph without its line feed, valid until the next call.
    // False after the last one, or when the text could not be read.
    bool next(QByteArrayView& paragraph) {
        if (failed_ || at_ > text_.size()) return false;
        gathered_.clear();
        bool gathering = false;
        for (;;) {
            if (at_ == text_.size()) {
                paragraph = gathered_;
                ++at_;
                return true;
            }
            if (!load(at_)) return false;
            const QByteArrayView rest = stretch_.sliced(at_ - from_);
            const qsizetype lf = rest.indexOf('\n');
            const bool last = lf < 0 && from_ + stretch_.size() == text_.size();
            if (lf >= 0 || (last && !gathering)) {
                const QByteArrayView own = lf >= 0 ? rest.first(lf) : rest;
                if (gathering) {
                    gathered_ += own;
                    paragraph = gathered_;
                } else {
                    paragraph = own;
                }
                at_ += own.size() + 1;
                return true;
            }
            // A paragraph that goes on into the next stretch.
            gathered_ += rest;
            gathering = true;
            at_ += rest.size();
        }
    }

private:
    bool load(qsizetype at) {
        if (at >= from_ && at < from_ + stretch_.size()) return true;
        if (text_.stretchAt(at, reading_, stretch_, from_)) return true;
        failed_ = true;
        return false;
    }

    const CountText& text_;
    qsizetype at_ = 0;
    CountText::Reading reading_;
    QByteArrayView stretch_;
    qsizetype from_ = 0;
    QByteArray gathered_;
    bool failed_ = false;
};

// Counts the display lines of every paragraph of a text, as the field's own
// layout would wrap them, on a few worker threads. Each paragraph wraps on
// its own, so each thread counts the paragraphs that start in its share of
// the text. The text is the document's own in UTF-8, paragraphs broken by
// line feeds (see CountText): for a book mostly in Latin letters a copy
// takes half the memory of one as the document holds it, and one read again
// from the book file takes only a piece a thread. Paragraphs in Latin
// letters are counted with the font's measures (see WrapCount), the rest
// laid out as the field lays them out.
//
// With a folder to keep counts in, the threads first digest the text
// together, unless its digest was made beforehand; counts kept for that text
// and setting are taken instead of counting, and counts made are kept for the
// next time.
class LineCounting {
public:
    struct Setting {
        QFont font;
        QTextOption option;
        qreal width = 0;
        // Everything besides the text that decides the counts; see countKey().
        QByteArray key;
        // Counts most paragraphs without laying them out, when it can.
        std::shared_ptr<const WrapCount> wrap;
    };

    // Where counts are kept; an empty folder keeps none. Counts found there
    // are used only when read is set.
    struct Keeping {
        QString folder;
        bool read = true;
    };

    // A command that needs the line of one offset in this text.
    struct Wanted {
        int offset;
        std::function<void(int)> use;
    };

    // digested, when given, is the digest of this text worked out in advance.
    LineCounting(quint64 id, CountText text, Setting setting, Keeping keeping,
                 std::shared_ptr<TextDigestRun> digested, std::function<void()> done)
        : id(id), text_(std::move(text)), setting_(std::move(setting)), wrap_(setting_.wrap),
          keeping_(std::move(keeping)), done_(std::move(done)), digested_(std::move(digested)) {
        // A thread for every few megabytes, as many as there are cores: a
        // thread of its own costs the process memory for as long as it runs
        // (its stack, and memory the allocator keeps for it), which a book
        // of a few megabytes, counted in a few tens of milliseconds, need
        // not pay.
        constexpr qsizetype ShareOfAThread = 4 << 20;
        const qsizetype size = text_.size();
        const unsigned threads = unsigned(std::clamp<qsizetype>(
            size / ShareOfAThread + 1, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
        for (unsigned k = 0; k < threads; ++k) {
            const qsizetype from = size * k / threads;
            // The last share takes the paragraph that starts at the very end.
            const qsizetype to = k + 1 == threads ? size + 1 : size * (k + 1) / threads;
            if (to > from || k == 0)
                parts_.push_back({from, to, ownFont(setting_.font), setting_.option, {}});
        }
        parts_.back().to = size + 1;
        if (!keeping_.folder.isEmpty()) {
            if (!digested_) digest_.emplace(text_.bytes(), separator_);
            lookUp_.emplace(std::ptrdiff_t(parts_.size()), LookUp{this});
        }
        start();
    }

    ~LineCounting() {
        cancelled_ = true;
        wait();
    }

    void wait() {
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }

    std::vector<int> counts() {
        wait();
        return kept_ ? keptCounts_ : counted();
    }

    // Whether the counts are the ones kept from before rather than counted.
    bool kept() {
        wait();
        return kept_;
    }

    // Whether some paragraphs were counted without a layout.
    bool wrapCounted() {
        wait();
        return wrap_ != nullptr;
    }

    // Whether the text could not be read whole: the book file it was to be
    // read from has changed since. The counts are then no text's.
    bool failed() {
        wait();
        return failed_;
    }

    // Counts after all, when the kept counts turn out not to be the field's,
    // laying out every paragraph: done is called again once the count is
    // in, and the counts replace the kept ones.
    void recount() {
        wait();
        threads_.clear();
        wrap_.reset();
        kept_ = false;
        keptCounts_.clear();
        keeping_.read = false;
        lookUp_.reset();
        for (Part& part : parts_)
            part.counts.clear();
        start();
    }

    // The display line of offset in this text at this setting, from the
    // counts once they are all in: the number the field gave when the
    // command asked, whatever has happened to the field since. Should the
    // book file the text is read from have changed on disk meanwhile, the
    // line of the last paragraph that could be read.
    int lineOf(qsizetype offset) {
        const std::vector<int> all = counts();
        offset = std::max<qsizetype>(offset, 0);
        ParagraphReader reader(text_);
        int line = 0;
        // The offset, in characters, of the paragraph read.
        qsizetype chars = 0;
        QByteArrayView text;
        for (size_t paragraph = 0; paragraph < all.size() && reader.next(text); ++paragraph) {
            const qsizetype length = utf16Length(text);
            if (offset > chars + length && paragraph + 1 < all.size()) {
                line += all[paragraph];
                chars += length + 1;
                continue;
            }
            if (text.isEmpty() || reader.failed()) return line;
            QTextLayout layout(QString::fromUtf8(text), ownFont(setting_.font));
            layout.setTextOption(setting_.option);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
                l.setLineWidth(setting_.width);
            layout.endLayout();
            if (kept_ && layout.lineCount() != all[paragraph]) {
                // This paragraph wraps otherwise than the kept counts say.
                recount();
                return lineOf(offset);
            }
            const QTextLine within =
                layout.lineForTextPosition(int(std::min(offset - chars, length)));
            return line + (within.isValid() ? within.lineNumber() : 0);
        }
        return line;
    }

    void answerWanted() {
        for (Wanted& w : std::exchange(wanted, {}))
            w.use(lineOf(w.offset));
    }

    const quint64 id;
    std::vector<Wanted> wanted;

private:
    struct Part {
        // The paragraphs that start in [from, to).
        qsizetype from;
        qsizetype to;
        // A font keeps the engines it found; each thread has its own.
        QFont font;
        QTextOption option;
        std::vector<int> counts;
    };

    // Run by the last thread to finish its share of the digest, while the
    // others wait for it.
    struct LookUp {
        LineCounting* counting;
        void operator()() noexcept { counting->lookUp(); }
    };

    void start() {
        remaining_ = int(parts_.size());
        failed_ = false;
        for (Part& part : parts_)
            threads_.emplace_back([this, &part] { run(part); });
    }

    // The count is background work: a command the user gives meanwhile, and
    // painting, go first on a machine with few cores.
    static void yieldToTheWindow() {
#ifdef Q_OS_LINUX
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
    }

    static QFont ownFont(const QFont& font) {
        QFont own(font);
        if (own.pointSizeF() > 0)
            own.setPointSizeF(own.pointSizeF());
        else
            own.setPixelSize(own.pixelSize());
        return own;
    }

    void run(Part& part) {
        yieldToTheWindow();
        if (lookUp_) {
            const int step = int(parts_.size());
            for (int piece = int(&part - parts_.data());
                 digest_ && piece < digest_->pieces() && !cancelled_; piece += step)
                digest_->digest(piece);
            lookUp_->arrive_and_wait();
        }
        if (!kept_) count(part);
        if (--remaining_ != 0 || cancelled_) return;
        if (!kept_ && !failed_ && !key_.isEmpty())
            lineCountCache::write(keeping_.folder, key_, counted());
        done_();
    }

    // Every part's counts, once every thread has counted its part.
    std::vector<int> counted() const {
        std::vector<int> all;
        for (const Part& part : parts_)
            all.insert(all.end(), part.counts.begin(), part.counts.end());
        return all;
    }

    void lookUp() {
        if (cancelled_) return;
        try {
            const TextDigest& digest = digested_ ? digested_->digest() : *digest_;
            key_ = setting_.key + "\ntext " + digest.result().toHex() + ' ' +
                   QByteArray::number(text_.size()) + ' ' +
                   QByteArray::number(digest.paragraphs()) + " separator " +
                   QByteArray::number(separator_);
            if (!keeping_.read) return;
            if (auto counts = lineCountCache::read(keeping_.folder, key_, digest.paragraphs())) {
                keptCounts_ = std::move(*counts);
                kept_ = true;
            }
        } catch (...) {
            // Nothing kept: the lines are counted.
        }
    }

    void count(Part& part) {
        ParagraphReader reader(text_);
        reader.seek(part.from);
        QByteArrayView paragraph;
        while (!cancelled_ && reader.position() < part.to && reader.next(paragraph))
            part.counts.push_back(linesOf(paragraph, part));
        if (reader.failed()) failed_ = true;
    }

    // The same wrapping as the field's document layout gives one paragraph.
    int linesOf(QByteArrayView paragraph, const Part& part) const {
        if (paragraph.isEmpty()) return 1;
        if (wrap_)
            if (const int lines = wrap_->linesOf(paragraph)) return lines;
        return laidOutLines(QString::fromUtf8(paragraph), part.font, part.option, setting_.width);
    }

    const CountText text_;
    static constexpr char separator_ = '\n';
    const Setting setting_;
    std::shared_ptr<const WrapCount> wrap_;
    Keeping keeping_;
    const std::function<void()> done_;
    std::vector<Part> parts_;
    std::vector<std::thread> threads_;
    std::shared_ptr<TextDigestRun> digested_;
    std::optional<TextDigest> digest_;
    std::optional<std::barrier<LookUp>> lookUp_;
    // Set by lookUp() while the other threads wait, read after it.
    QByteArray key_;
    bool kept_ = false;
    std::vector<int> keptCounts_;
    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<int> remaining_ = 0;
};

BookTextField::BookTextField(QWidget* parent) : QPlainTextEdit(parent) {
    installBookFieldAccessible();
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // Exact display-line numbers need every paragraph wrapped. Without
    // shaping (which Latin text does not need) that takes well under half
    // the time on a 3 MB book; the glyphs look the same.
    QFont f = font();
    f.setStyleStrategy(QFont::PreferNoShaping);
    setFont(f);
    // The field only ever holds plain text; QPlainTextEdit pastes the plain
    // text of whatever is on the clipboard, never a browser's HTML.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { textEdited(position, removed, added); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] { layOutEdits(); });
    spelling_ = new spelling::SpellHighlighter(this);
}

BookTextField::~BookTextField() {
    // Whatever a command still waits for, such as the line of a stored
    // place, is answered before the field goes.
    for (const auto& c : std::exchange(detached_, {}))
        c->answerWanted();
    if (counting_) counting_->answerWanted();
    counting_.reset();
}

QString BookTextField::text() const {
    return toPlainText();
}

namespace {

// text() differs from the document's characters only where those are
// paragraph and line breaks or no-break spaces, shown as line feeds and
// spaces; no other character folds onto any of them. A search for what has
// the same hits in either, unless what holds one of them.
bool seesBreaksOrSpaces(QStringView what) {
    for (const QChar c : what) {
        switch (c.unicode()) {
        case u' ':
        case u'\n':
        case 0xfdd0:
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case QChar::Nbsp:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

TextReader BookTextField::readerFor(QStringView what) const {
    if (seesBreaksOrSpaces(what)) return reader();
    return {textLength(), [this](qsizetype from, qsizetype to) {
                const qsizetype length = textLength();
                from = std::clamp<qsizetype>(from, 0, length);
                return documentRawBetween(document(), from,
                                          std::clamp<qsizetype>(to, from, length));
            }};
}

QString BookTextField::textBetween(qsizetype from, qsizetype to) const {
    const qsizetype length = textLength();
    from = std::clamp<qsizetype>(from, 0, length);
    to = std::clamp<qsizetype>(to, from, length);
    QString text = documentRawBetween(document(), from, to);
    asPlainText(text);
    return text;
}

TextReader BookTextField::reader() const {
    return {textLength(), [this](qsizetype from, qsizetype to) { return textBetween(from, to); }};
}

void BookTextField::beginSettingText() {
    stopCounting();
    place_.reset();
    edits_.clear();
    settingText_ = true;
    forgetTextSource();
    if (!hasRealWidth()) {
        // A window sizes its controls before it shows them: the field takes
        // its width now, while it is empty, so that neither a first wrap of
        // the new text at no width nor a rewrap of all of it follows.
        setPlainText(QString());
        giveRealWidth();
    }
}

void BookTextField::endSettingText() {
    settingText_ = false;
    ++revision_;
    numbering_ = Numbering::Stale;
    if (hasRealWidth()) startCounting();
}

void BookTextField::setText(const QString& text) {
    beginSettingText();
    if (text.size() < SmallText || QAccessible::isActive()) {
        // Assistive technology is told of an insertion with all its text;
        // of a text set whole, only that it changed.
        setPlainText(text);
    } else {
        // A long text goes in as a book file's does: the document builds
        // its paragraphs in one pass instead of one insertion each.
        fillAnew(this, [&text](DocumentFill& fill) {
            fill.append(text);
            return true;
        });
    }
    endSettingText();
}

bool BookTextField::setFileText(OpenTextFile file, QString* error) {
    if (QAccessible::isActive()) {
        // The editor tells assistive technology of every edit with the text
        // it added, but not of a text set whole: a screen reader is not
        // handed the book as one long insertion.
        std::optional<QByteArray> bytes = file.readAll(error);
        setText(bytes ? decodeText(*bytes) : QString());
        return bytes.has_value();
    }
    beginSettingText();
    // The digest that finds counts kept from before is worked out while the
    // document takes the text, from the text as the line count reads it:
    // the file's own bytes where the document keeps them as they are (but
    // for line feeds becoming paragraph breaks), else the stretch as the
    // document holds it. A text too short to be counted needs none.
    const bool digesting = file.size() >= SmallText;
    std::shared_ptr<TextDigestRun> digest;
    if (digesting) digest = std::make_shared<TextDigestRun>('\n');
    bool asKept = true;
    qsizetype digested = 0;
    const auto toDigest = [&](const QString& stretch, QByteArrayView bytes) {
        if (!digest) return;
        if (asKept && documentKeepsBytes(bytes)) {
            digest->add(bytes);
            digested += bytes.size();
            return;
        }
        asKept = false;
        const QByteArray text = countText(stretch);
        digest->add(text);
        digested += text.size();
    };
    const bool read = fillAnew(this, [&](DocumentFill& fill) {
        const bool whole = decodeFileInStretches(
            file,
            [&] {
                // No UTF-8 after all.
                asKept = false;
                digested = 0;
                if (digest) digest = std::make_shared<TextDigestRun>('\n');
                fill.restart();
            },
            [&](const QString& stretch, QByteArrayView bytes) {
                fill.append(stretch);
                toDigest(stretch, bytes);
            },
            error, FileStretch);
        // Part of a book passes for none: nothing could store it over the
        // whole file later.
        if (!whole) fill.restart();
        return whole;
    });
    if (read && digest) {
        digest->finish();
        digested_ = std::move(digest);
        textFileBytes_ = digested;
        // A file that holds the text as the count reads it is read again by
        // a count, a piece at a time, rather than copied whole from the
        // document.
        if (asKept) textFile_ = std::make_shared<const OpenTextFile>(std::move(file));
    }
#ifdef __GLIBC__
    // What reading and decoding used is free again, but the allocator keeps
    // the pages: they go back to the system before the line count, whose
    // threads allocate elsewhere, adds its own.
    malloc_trim(0);
#endif
    endSettingText();
    return read;
}

void BookTextField::appendText(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

int BookTextField::textLength() const {
    return document()->characterCount() - 1;
}

int BookTextField::selStart() const {
    return textCursor().selectionStart();
}

int BookTextField::selLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString BookTextField::selText() const {
    // QTextCursor::selectedText uses U+2029 for line breaks; the book's own
    // text uses line feeds.
    return textBetween(selStart(), selStart() + selLength());
}

void BookTextField::setSelection(int start, int length) {
    const int end = textLength();
    start = std::clamp(start, 0, end);
    const int stop = std::clamp(start + std::max(length, 0), start, end);
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(stop, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

bool BookTextField::hasRealWidth() const {
    const QPlainTextDocumentLayout* layout = plainLayout(document());
    return layout && !testAttribute(Qt::WA_PendingResizeEvent) &&
           !viewport()->testAttribute(Qt::WA_PendingResizeEvent) && wrapWidth_ > 0 &&
           wrapWidth_ == viewport()->width();
}

void BookTextField::giveRealWidth() {
    if (hasRealWidth()) return;
    // A field that has not been shown yet still has the size its window gave
    // it; a command that needs line numbers now lays it out at that size.
    // The field's own resize places the viewport; the viewport's resize is
    // what the editor wraps the text by.
    ensurePolished();
    setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent resize(size(), QSize());
    QCoreApplication::sendEvent(this, &resize);
    viewport()->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent viewportResize(viewport()->size(), QSize());
    QCoreApplication::sendEvent(viewport(), &viewportResize);
}

void BookTextField::layoutChanged() {
    // The document layout has dropped every paragraph's wrapping.
    stopCounting();
    edits_.clear();
    numbering_ = Numbering::Stale;
}

void BookTextField::setCountsFolder(const QString& folder) {
    countsFolder_ = folder;
}

QString BookTextField::countsFolder() const {
    return countsFolder_ ? *countsFolder_ : lineCountCache::defaultFolder();
}

CountText BookTextField::countingText() const {
    if (textFile_ && digested_) return CountText(textFile_, digested_, textFileBytes_);
    ++copiesForCounting_;
    return CountText(countSnapshot(document()));
}

void BookTextField::forgetTextSource() {
    digested_.reset();
    textFile_.reset();
    textFileBytes_ = 0;
}

void BookTextField::startCounting() {
    QPlainTextDocumentLayout* layout = plainLayout(document());
    if (!layout || !hasRealWidth()) return;
    stopCounting();
    edits_.clear();
    if (textLength() < SmallText) {
        forgetTextSource();
        for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
            layout->ensureBlockLayout(b);
        numbering_ = Numbering::Exact;
        announceIfSettled();
        return;
    }
    LineCounting::Setting setting;
    setting.font = document()->defaultFont();
    QPaintDevice* device = layout->paintDevice();
    if (device) setting.font = QFont(setting.font, device);
    setting.option = document()->defaultTextOption();
    setting.width = wrapWidth_ - 2 * document()->documentMargin();
    setting.key = countKey(setting.font, device, setting.option, setting.width);
    setting.wrap = WrapCount::make(setting.font, setting.option, setting.width);
    const quint64 id = ++countingId_;
    counting_ = std::make_unique<LineCounting>(
        id, countingText(), setting, LineCounting::Keeping{countsFolder()}, digested_, [this, id] {
            QMetaObject::invokeMethod(
                this, [this, id] { countingDone(id); }, Qt::QueuedConnection);
        });
    numbering_ = Numbering::Counting;
}

void BookTextField::countingDone(quint64 id) {
    if (counting_ && counting_->id == id) {
        takeCounts();
        return;
    }
    const auto done = std::find_if(detached_.begin(), detached_.end(),
                                   [id](const auto& c) { return c->id == id; });
    if (done == detached_.end()) return;
    const std::unique_ptr<LineCounting> counting = std::move(*done);
    detached_.erase(done);
    counting->answerWanted();
}

void BookTextField::takeCounts() {
    if (!counting_) return;
    const std::vector<int> counts = counting_->counts();
    if ((counting_->kept() || counting_->wrapCounted()) && !agreesWithView(counts)) {
        // Kept from a run whose font wrapped otherwise, though it had the
        // same name and size, or counted without a layout in a font that
        // wraps otherwise than it measures: every paragraph is laid out
        // anew, the view meanwhile unchanged.
        counting_->recount();
        return;
    }
    if (counting_->failed()) {
        // The book file changed on disk since the document took its text:
        // the document's own text is counted instead, for the same commands.
        std::vector<LineCounting::Wanted> wanted = std::exchange(counting_->wanted, {});
        counting_.reset();
        textFile_.reset();
        startCounting();
        for (LineCounting::Wanted& w : wanted) {
            if (counting_)
                counting_->wanted.push_back(std::move(w));
            else
                w.use(lineNumberOf(w.offset));
        }
        return;
    }
    std::vector<LineCounting::Wanted> wanted = std::exchange(counting_->wanted, {});
    // Every paragraph is counted: a copy of the text the count read is let
    // go. A book file to read it from stays, with its digest, for a count at
    // another width or font.
    counting_.reset();
    const int topOffset = topLineStart();
    setLineCounts(document(), counts);
    numbering_ = Numbering::Exact;
    // The scroll bar's range follows the new numbering. Its value is set
    // anew from the text at the top: a range that shrinks below the old top
    // line's number would otherwise clamp the view to the end of the book.
    QPlainTextDocumentLayout* layout = plainLayout(document());
    emit layout->documentSizeChanged(layout->documentSize());
    verticalScrollBar()->setValue(lineNumberOf(topOffset));
    for (LineCounting::Wanted& w : wanted)
        w.use(lineNumberOf(w.offset));
    announceIfSettled();
}

bool BookTextField::agreesWithView(const std::vector<int>& counts) {
    QPlainTextDocumentLayout* layout = plainLayout(document());
    if (!layout || qsizetype(counts.size()) != document()->blockCount()) return false;
    const auto agrees = [&](const QTextBlock& b) {
        layout->ensureBlockLayout(b);
        return b.layout()->lineCount() == counts[size_t(b.blockNumber())];
    };
    // The paragraphs on screen, which the view lays out anyway, and a few
    // through the book, for a view of empty lines or a field not yet shown.
    qreal top = contentOffset().y();
    for (QTextBlock b = firstVisibleBlock(); b.isValid() && top < viewport()->height();
         b = b.next()) {
        if (!agrees(b)) return false;
        top += blockBoundingRect(b).height();
    }
    constexpr int Samples = 8;
    for (int i = 1; i <= Samples; ++i) {
        QTextBlock b = document()->findBlockByNumber(
            int(qint64(document()->blockCount()) * i / (Samples + 1)));
        while (b.isValid() && b.length() <= 1)
            b = b.next();
        if (b.isValid() && !agrees(b)) return false;
    }
    return true;
}

void BookTextField::announceIfSettled() {
    if (lineNumbersSettled()) emit lineNumbersReady();
}

void BookTextField::stopCounting() {
    if (!counting_) return;
    // A count that a command waits on goes on by itself for the text and
    // setting the command saw; any other is cancelled.
    if (counting_->wanted.empty())
        counting_.reset();
    else
        detached_.push_back(std::move(counting_));
    numbering_ = Numbering::Stale;
}

void BookTextField::withLineNumberOf(int offset, std::function<void(int)> use) {
    if (numbering_ != Numbering::Exact) {
        giveRealWidth();
        applyPlace();
        if (numbering_ == Numbering::Stale) startCounting();
    }
    if (numbering_ != Numbering::Counting || !counting_) {
        use(lineNumberOf(offset));
        return;
    }
    counting_->wanted.push_back({std::clamp(offset, 0, textLength()), std::move(use)});
}

bool BookTextField::lineNumbersWanted() const {
    return !detached_.empty() || (counting_ && !counting_->wanted.empty());
}

void BookTextField::answerWantedLineNumbers() {
    for (const auto& c : std::exchange(detached_, {}))
        c->answerWanted();
    while (counting_ && !counting_->wanted.empty())
        takeCounts();
}

bool BookTextField::lineNumbersSettled() const {
    return numbering_ == Numbering::Exact && !place_;
}

void BookTextField::settleLineNumbers() {
    // Line numbers a command is still owed come first: what it does with
    // them (a pointer file written) happened before whatever asks now.
    if (!detached_.empty()) answerWantedLineNumbers();
    if (lineNumbersSettled()) return;
    giveRealWidth();
    applyPlace();
    if (numbering_ == Numbering::Stale) startCounting();
    while (numbering_ == Numbering::Counting && counting_)
        takeCounts();
}

void BookTextField::textEdited(int position, int removed, int added) {
    if (settingText_ || (!removed && !added)) return;
    forgetTextSource();
    ++revision_;
    if (numbering_ == Numbering::Exact && hasRealWidth() && added < SmallText) {
        // The document layout wraps an edited paragraph at once, but not
        // paragraphs an edit creates; those are laid out when it is done.
        edits_.append({position, added});
        return;
    }
    stopCounting();
    numbering_ = Numbering::Stale;
}

void BookTextField::layOutEdits() {
    QPlainTextDocumentLayout* layout = plainLayout(document());
    const auto edits = std::exchange(edits_, {});
    for (const auto& [position, added] : edits) {
        const QTextBlock last = document()->findBlock(position + added);
        for (QTextBlock b = document()->findBlock(position); b.isValid(); b = b.next()) {
            layout->ensureBlockLayout(b);
            if (b == last) break;
        }
    }
    if (numbering_ == Numbering::Stale && hasRealWidth() && !settingText_) startCounting();
}

void BookTextField::showPlace(int offset, int linesAbove) {
    setSelection(offset, 0);
    place_ = Place{selStart(), std::max(linesAbove, 0)};
    if (hasRealWidth()) applyPlace();
}

void BookTextField::applyPlace() {
    if (!place_) return;
    const Place place = *std::exchange(place_, std::nullopt);
    scrollToShow(place.offset, place.linesAbove);
    announceIfSettled();
}

void BookTextField::scrollToShow(int offset, int linesAbove) {
    QPlainTextDocumentLayout* layout = plainLayout(document());
    QTextBlock b = document()->findBlock(offset);
    if (!layout || !b.isValid()) return;
    // Only the paragraphs the view needs are laid out: the offset's and the
    // few above it. Their numbers may still change as the count of the
    // paragraphs before them arrives; the view stays on them.
    layout->ensureBlockLayout(b);
    const QTextLine line = b.layout()->lineForTextPosition(offset - b.position());
    int within = line.isValid() ? line.lineNumber() : 0;
    int above = linesAbove;
    while (above > within && b.previous().isValid()) {
        above -= within + 1;
        b = b.previous();
        layout->ensureBlockLayout(b);
        within = b.lineCount() - 1;
    }
    verticalScrollBar()->setValue(b.firstLineNumber() + std::max(within - above, 0));
}

namespace {

// The offset at which the within-th display line of a laid-out block starts.
int startOfLine(const QTextBlock& block, int within) {
    const QTextLayout* lines = block.layout();
    if (within <= 0 || !lines || within >= lines->lineCount()) return block.position();
    return block.position() + lines->lineAt(within).textStart();
}

} // namespace

int BookTextField::topLineStart() const {
    // The scroll bar counts display lines; the top block is laid out, as it
    // is on screen. Both count alike whether or not every line is numbered.
    const QTextBlock top = firstVisibleBlock();
    if (!top.isValid()) return 0;
    return startOfLine(top, verticalScrollBar()->value() - top.firstLineNumber());
}

std::optional<QRectF> BookTextField::shownLineRect(int offset) {
    offset = std::clamp(offset, 0, textLength());
    const QTextBlock target = document()->findBlock(offset);
    QTextBlock block = firstVisibleBlock();
    if (!target.isValid() || !block.isValid() || target.blockNumber() < block.blockNumber())
        return std::nullopt;
    // Walks down the screen from the top paragraph, as the view paints it.
    QPlainTextDocumentLayout* layout = plainLayout(document());
    const QPointF origin = contentOffset();
    qreal y = origin.y();
    for (; block.isValid() && y < viewport()->height(); block = block.next()) {
        layout->ensureBlockLayout(block);
        if (block == target) {
            const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
            if (!line.isValid()) return std::nullopt;
            return QRectF(origin.x(), y + line.y(), line.width(), line.height());
        }
        y += blockBoundingRect(block).height();
    }
    return std::nullopt;
}

bool BookTextField::showsLineOf(int offset) {
    const std::optional<QRectF> line = shownLineRect(offset);
    return line && line->top() >= 0 && line->bottom() <= viewport()->height();
}

int BookTextField::firstParagraphShown() {
    QPlainTextDocumentLayout* layout = plainLayout(document());
    QTextBlock block = firstVisibleBlock();
    qreal y = contentOffset().y();
    for (; block.isValid() && y < viewport()->height(); block = block.next()) {
        // A paragraph begun above the top line is not one that starts here.
        if (y >= 0 && !block.text().trimmed().isEmpty()) return block.position();
        layout->ensureBlockLayout(block);
        y += blockBoundingRect(block).height();
    }
    return topLineStart();
}

void BookTextField::markInStepWith(const QString& file) {
    inStepFile_ = file;
    inStepRevision_ = revision_;
}

bool BookTextField::inStepWith(const QString& file) const {
    return !file.isEmpty() && file == inStepFile_ && revision_ == inStepRevision_;
}

void BookTextField::showLineOf(int offset, int linesAbove) {
    linesAbove = std::max(linesAbove, 0);
    if (lineNumbersSettled()) {
        setScrollPosition(lineNumberOf(offset) - linesAbove);
        return;
    }
    // Before the count is in, the field's own numbering still places the
    // view: only this paragraph and the few above it need laying out. A
    // place still waiting for the field's width is overtaken by this view.
    giveRealWidth();
    place_.reset();
    scrollToShow(std::clamp(offset, 0, textLength()), linesAbove);
    announceIfSettled();
}

int BookTextField::lineNumberOf(int offset) {
    settleLineNumbers();
    offset = std::clamp(offset, 0, textLength());
    const QTextBlock block = document()->findBlock(offset);
    if (!block.isValid()) return 0;
    plainLayout(document())->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
    return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int BookTextField::scrollPosition() {
    settleLineNumbers();
    return verticalScrollBar()->value();
}

int BookTextField::lineStart(int line) {
    settleLineNumbers();
    const QTextBlock block = document()->findBlockByLineNumber(std::max(line, 0));
    if (!block.isValid()) return textLength();
    plainLayout(document())->ensureBlockLayout(block);
    return startOfLine(block, line - block.firstLineNumber());
}

void BookTextField::setScrollPosition(int line) {
    settleLineNumbers();
    verticalScrollBar()->setValue(std::max(line, 0));
}

int BookTextField::lineCount() {
    settleLineNumbers();
    return document()->lineCount();
}

int BookTextField::textSize() const {
    return font().pointSize();
}

void BookTextField::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void BookTextField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // The document layout now wraps at the viewport's width. A new width
    // wraps every paragraph anew; a new height changes nothing.
    const int before = std::exchange(wrapWidth_, viewport()->width());
    if (wrapWidth_ != before) layoutChanged();
    if (!hasRealWidth()) return;
    applyPlace();
    if (numbering_ == Numbering::Stale) startCounting();
}

void BookTextField::paintEvent(QPaintEvent* event) {
    // The paragraphs new to the screen are checked while their text is drawn.
    spelling_->prepare(event->rect(), firstVisibleBlock(), contentOffset());
    QPlainTextEdit::paintEvent(event);
    spelling_->paint(event->rect(), firstVisibleBlock(), contentOffset());
}

void BookTextField::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (!hasRealWidth()) return;
    applyPlace();
    if (numbering_ == Numbering::Stale) startCounting();
}

void BookTextField::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    layoutChanged();
    if (hasRealWidth()) startCounting();
}

} // namespace book_field
