#include "book_field/document_fill.h"

#include "book_field/qt_private.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>
#if PARLAVOX_QT_PRIVATE
#include <QtGui/private/qfragmentmap_p.h>
#include <QtGui/private/qtextdocument_p.h>
#include <QtGui/private/qtextformat_p.h>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#endif

namespace book_field {

#if PARLAVOX_QT_PRIVATE
namespace {

// A fragment map holds nothing but its tree, which it keeps to itself; being
// of standard layout, the map and its tree have the same address.
template <class Fragment> QFragmentMapData<Fragment>& treeOf(QFragmentMap<Fragment>& map) {
    static_assert(std::is_standard_layout_v<QFragmentMap<Fragment>>);
    static_assert(sizeof(QFragmentMap<Fragment>) == sizeof(QFragmentMapData<Fragment>));
    return *reinterpret_cast<QFragmentMapData<Fragment>*>(&map);
}

// The colours of the map's red-black tree, as it numbers them.
constexpr quint32 Red = 0;
constexpr quint32 Black = 1;

// Links nodes [lo, hi] of an array, already in text order and sized, into a
// balanced subtree under parent; sums gets the subtree's sizes. Halving
// leaves every missing child at one of two depths, so colouring the deepest
// level red, when it is not full, makes a valid red-black tree.
template <class Fragment>
quint32 linkSubtree(Fragment* nodes, quint32 lo, quint32 hi, quint32 parent, int depth,
                    int redDepth, quint32* sums) {
    constexpr int Fields = Fragment::size_array_max;
    if (lo > hi) {
        for (int k = 0; k < Fields; ++k)
            sums[k] = 0;
        return 0;
    }
    const quint32 mid = lo + (hi - lo) / 2;
    quint32 left[Fields];
    quint32 right[Fields];
    Fragment& node = nodes[mid];
    node.parent = parent;
    node.left = linkSubtree(nodes, lo, mid - 1, mid, depth + 1, redDepth, left);
    node.right = linkSubtree(nodes, mid + 1, hi, mid, depth + 1, redDepth, right);
    node.color = depth == redDepth ? Red : Black;
    for (int k = 0; k < Fields; ++k) {
        node.size_left_array[k] = left[k];
        sums[k] = left[k] + node.size_array[k] + right[k];
    }
    return mid;
}

// Room for count nodes after the map's header, and some to grow into.
constexpr quint32 Spare = 64;
template <class Fragment> Fragment* newNodes(quint32 count) {
    auto* nodes = static_cast<Fragment*>(std::malloc((count + 1 + Spare) * sizeof(Fragment)));
    if (!nodes) throw std::bad_alloc();
    return nodes;
}

// Makes nodes 1..count of an array from newNodes(room) a balanced tree and
// gives it to the map in place of its own, whose array is freed: whatever
// its nodes owned has been moved.
template <class Fragment>
void replaceTree(QFragmentMapData<Fragment>& tree, Fragment* nodes, quint32 count, quint32 room) {
    const int redDepth = std::has_single_bit(count + 1) ? -1 : int(std::bit_width(count)) - 1;
    quint32 sums[Fragment::size_array_max];
    const quint32 root = linkSubtree(nodes, 1, count, 0, 0, redDepth, sums);
    std::free(tree.fragments);
    tree.fragments = nodes;
    auto* head = tree.head;
    head->tag = (quint32('p') << 24) | (quint32('m') << 16) | (quint32('a') << 8) | 'p';
    head->root = root;
    head->node_count = count;
    head->allocated = room + 1 + Spare;
    // The nodes after the last are free, and the map takes them in turn.
    head->freelist = count + 1;
    nodes[count + 1].right = 0;
}

// Line feed, carriage return, paragraph separator and the document's frame
// marks: what QTextCursor::insertText() breaks a paragraph at. Written
// without branches, so that a block of characters is checked at once.
inline bool breaksParagraph(char16_t c) {
    return (c == u'\n') | (c == u'\r') | (c == QChar::ParagraphSeparator) |
           ((c & 0xfffe) == 0xfdd0);
}

} // namespace
#endif

DocumentFill::DocumentFill(QTextDocument* document)
    : document_(document),
      // Undo steps and a cap on the number of paragraphs would each need
      // every paragraph inserted on its own.
      direct_(qtPrivateOn() && !document->isUndoRedoEnabled() &&
              document->maximumBlockCount() <= 0 && document->characterCount() == 1) {
#if PARLAVOX_QT_PRIVATE
    if (direct_) {
        beginDirect();
        return;
    }
#endif
    // One edit, as the fast path makes: the document's signals, undo step
    // and modified state are those of inserting the whole text at once.
    cursor_ = QTextCursor(document_);
    cursor_.movePosition(QTextCursor::End);
    cursor_.beginEditBlock();
}

DocumentFill::~DocumentFill() {
    finish();
}

void DocumentFill::append(QStringView stretch) {
    if (finished_ || stretch.isEmpty()) return;
    // A line feed right after a carriage return breaks no second paragraph.
    if (afterCarriageReturn_ && stretch.front() == u'\n') stretch = stretch.sliced(1);
    afterCarriageReturn_ = !stretch.isEmpty() && stretch.back() == u'\r';
    if (stretch.isEmpty()) return;
    if (!direct_) {
        // The cursor stays at the end, after what it inserted.
        cursor_.insertText(stretch.toString());
        return;
    }
#if PARLAVOX_QT_PRIVATE
    appendDirect(stretch);
#endif
}

void DocumentFill::restart() {
    if (finished_) return;
    afterCarriageReturn_ = false;
    if (!direct_) {
        cursor_.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        cursor_.removeSelectedText();
        return;
    }
#if PARLAVOX_QT_PRIVATE
    QTextDocumentPrivate::get(document_)->remove(0, int(added_));
    added_ = 0;
    separators_.clear();
#endif
}

void DocumentFill::finish() {
    if (finished_) return;
    finished_ = true;
    if (!direct_) {
        cursor_.endEditBlock();
        cursor_ = QTextCursor();
        return;
    }
#if PARLAVOX_QT_PRIVATE
    if (added_ > 0) buildParagraphs();
    QTextDocumentPrivate::get(document_)->endEditBlock();
#endif
}

#if PARLAVOX_QT_PRIVATE
void DocumentFill::beginDirect() {
    QTextDocumentPrivate* d = QTextDocumentPrivate::get(document_);
    // The formats a text cursor at the start would give the text and the
    // paragraphs it makes.
    const QTextCursor start(document_);
    QTextCharFormat chars = start.charFormat();
    chars.clearProperty(QTextFormat::ObjectType);
    chars.clearProperty(QTextFormat::ObjectIndex);
    charFormat_ = d->formatCollection()->indexForFormat(chars);
    blockFormat_ = d->formatCollection()->indexForFormat(start.blockFormat());
    d->beginEditBlock();
}

void DocumentFill::appendDirect(QStringView stretch) {
    // The document's paragraph separator takes the place of every break,
    // a carriage return and line feed together making one; where each one
    // falls is noted for building the paragraphs. Breaks are rare: blocks
    // of characters are first checked for any, all at once.
    const qsizetype size = stretch.size();
    const char16_t* const in = stretch.utf16();
    QString piece(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(piece.data());
    char16_t* out = begin;
    constexpr qsizetype Block = 32;
    for (qsizetype i = 0; i < size;) {
        if (size - i >= Block) {
            // An unsigned sum, which the compiler checks many characters at
            // a time; it leaves a bool one character at a time.
            unsigned any = 0;
            for (qsizetype k = 0; k < Block; ++k)
                any |= breaksParagraph(in[i + k]);
            if (!any) {
                std::memcpy(out, in + i, Block * sizeof(char16_t));
                out += Block;
                i += Block;
                continue;
            }
        }
        for (const qsizetype stop = std::min(size, i + Block); i < stop; ++i) {
            const char16_t c = in[i];
            if (!breaksParagraph(c)) {
                *out++ = c;
            } else if (!(c == u'\r' && i + 1 < size && in[i + 1] == u'\n')) {
                separators_.push_back(int(added_ + (out - begin)));
                *out++ = QChar::ParagraphSeparator;
            }
        }
    }
    piece.truncate(out - begin);
    // Before the document's last paragraph separator, which stays last. The
    // paragraphs are made when the text is complete: until then the whole
    // text sits in the first paragraph.
    QTextDocumentPrivate* d = QTextDocumentPrivate::get(document_);
    d->insert(d->length() - 1, piece, charFormat_);
    added_ += piece.size();
}

void DocumentFill::buildParagraphs() {
    QTextDocumentPrivate* d = QTextDocumentPrivate::get(document_);
    QFragmentMapData<QTextFragmentData>& fragments = treeOf(d->fragmentMap());
    QFragmentMapData<QTextBlockData>& blocks = treeOf(d->blockMap());

    // The document now is the text added, in a few fragments, and the
    // paragraph separator it began with; all in its one block.
    struct Piece {
        int stringPosition;
        quint32 size;
        int format;
    };
    std::vector<Piece> pieces;
    for (quint32 n = fragments.minimum(fragments.root()); n; n = fragments.next(n)) {
        const QTextFragmentData* f = fragments.fragment(n);
        pieces.push_back({f->stringPosition, f->size_array[0], f->format});
    }
    const Piece last = pieces.back();
    pieces.pop_back();

    // Each run of characters between paragraph separators, and each
    // separator, in text order. The pieces hold the text added in order;
    // where the separators fall in it was noted as it came.
    const auto walk = [&](auto&& run, auto&& separator) {
        auto next = separators_.cbegin();
        qsizetype at = 0;
        for (const Piece& p : pieces) {
            const qsizetype end = at + qsizetype(p.size);
            const auto inPiece = [&](qsizetype offset) {
                return p.stringPosition + int(offset - (end - qsizetype(p.size)));
            };
            while (at < end) {
                const qsizetype to = next != separators_.cend() && *next < end ? *next : end;
                if (to > at) run(inPiece(at), quint32(to - at), p.format);
                if (to == end) break;
                separator(inPiece(to));
                ++next;
                at = to + 1;
            }
            at = end;
        }
    };

    // A separator is always a fragment of its own; a run split over two
    // pieces is one fragment where the pieces' characters follow each other
    // in the document's store, as they do unless the fill began again. So
    // there are at most as many runs as separators and pieces together.
    const quint32 separators = quint32(separators_.size());
    const quint32 mostFragments = 2 * separators + quint32(pieces.size()) + 2;
    const quint32 blockCount = separators + 1;
    QTextFragmentData* newFragments = newNodes<QTextFragmentData>(mostFragments);
    QTextBlockData* newBlocks = nullptr;
    try {
        newBlocks = newNodes<QTextBlockData>(blockCount);
    } catch (...) {
        std::free(newFragments);
        throw;
    }

    // The blocks keep the revisions that inserting their separators one by
    // one at the end gives them: a block with text before its separator
    // keeps the revision it had and the block after it takes the edit's; an
    // empty block takes the edit's and the block after it the one it had.
    const int editRevision = document_->revision();
    const QTextBlockData* first = blocks.fragment(blocks.minimum(blocks.root()));
    int lastRevision = first->revision;

    quint32 f = 0;
    quint32 b = 1;
    QTextBlockData* block = &newBlocks[1];
    // The first block keeps its node's format, layout and data.
    *block = *first;
    quint32 blockSize = 0;
    bool blockHasText = false;
    QTextFragmentData* run = nullptr;
    int runEnd = -1;
    const auto setSizes = [&] {
        block->size_array[0] = blockSize;
        block->size_array[1] = 1;
        block->size_array[2] = 1;
    };
    walk(
        [&](int at, quint32 size, int format) {
            if (at != runEnd) {
                run = &newFragments[++f];
                run->size_array[0] = 0;
                run->stringPosition = at;
                run->format = format;
            }
            run->size_array[0] += size;
            runEnd = at + int(size);
            blockSize += size;
            blockHasText = true;
        },
        [&](int at) {
            QTextFragmentData& separator = newFragments[++f];
            separator.size_array[0] = 1;
            separator.stringPosition = at;
            separator.format = charFormat_;
            runEnd = -1;
            ++blockSize;
            setSizes();
            if (blockHasText) {
                block->revision = lastRevision;
                lastRevision = editRevision;
            } else {
                block->revision = editRevision;
            }
            block = &newBlocks[++b];
            block->initialize();
            block->format = blockFormat_;
            blockSize = 0;
            blockHasText = false;
        });
    QTextFragmentData& end = newFragments[++f];
    end.size_array[0] = 1;
    end.stringPosition = last.stringPosition;
    end.format = last.format;
    ++blockSize;
    setSizes();
    block->revision = lastRevision;
    Q_ASSERT(f <= mostFragments && b == blockCount);
    separators_ = {};

    // The new trees take the old ones' place.
    replaceTree(fragments, newFragments, f, mostFragments);
    replaceTree(blocks, newBlocks, blockCount, blockCount);
}
#endif

QString documentRawBetweenByBlocks(const QTextDocument* document, qsizetype from, qsizetype to) {
    QString raw;
    if (from >= to) return raw;
    constexpr qsizetype LongStretch = 16 * 1024;
    if (to - from >= LongStretch) {
        QTextBlock end = document->findBlock(int(to));
        for (int tries = 0; tries < 16 && end.isValid() && end.length() > 1; ++tries)
            end = end.next();
        if (end.isValid() && end.length() <= 1 && end.position() >= to) {
            QTextCursor c(document->findBlock(int(from)));
            const qsizetype start = c.position();
            c.setPosition(end.position(), QTextCursor::KeepAnchor);
            raw = c.selectedText();
            raw.truncate(to - start);
            raw.remove(0, from - start);
            return raw;
        }
    }
    raw.reserve(to - from);
    for (QTextBlock b = document->findBlock(int(from)); b.isValid() && from < to; b = b.next()) {
        const QString text = b.text();
        const qsizetype within = from - b.position();
        const qsizetype take = std::min(to - from, text.size() - within);
        if (take > 0) {
            raw += QStringView(text).mid(within, take);
            from += take;
        }
        if (from < to) {
            raw += QChar(QChar::ParagraphSeparator);
            ++from;
        }
    }
    return raw;
}

QString documentRawBetween(const QTextDocument* document, qsizetype from, qsizetype to) {
    if (!qtPrivateOn()) return documentRawBetweenByBlocks(document, from, to);
#if PARLAVOX_QT_PRIVATE
    QString raw;
    if (from >= to) return raw;
    const QTextDocumentPrivate* d = QTextDocumentPrivate::get(document);
    const QString buffer = d->buffer();
    raw.resize(to - from);
    QChar* out = raw.data();
    QTextDocumentPrivate::FragmentIterator run = d->find(int(from));
    qsizetype runStart = run.atEnd() ? to : run.position();
    for (; from < to && !run.atEnd(); ++run) {
        const QTextFragmentData* f = run.value();
        const qsizetype size = f->size_array[0];
        const qsizetype within = from - runStart;
        const qsizetype take = std::min(size - within, to - from);
        if (take > 0) {
            std::memcpy(out, buffer.constData() + f->stringPosition + within,
                        size_t(take) * sizeof(QChar));
            out += take;
            from += take;
        }
        runStart += size;
    }
    raw.truncate(out - raw.constData());
    return raw;
#else
    return {};
#endif
}

void setLineCounts(QTextDocument* document, const std::vector<int>& counts) {
    QTextBlock b = document->firstBlock();
    for (const int lines : counts) {
        if (!b.isValid()) break;
        if (b.lineCount() != lines) b.setLineCount(lines);
        b = b.next();
    }
}

} // namespace book_field
