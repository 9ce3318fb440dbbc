#include "book_field/document_fill.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A text with every kind of paragraph break the document knows, empty
// paragraphs, a line separator within one, and letters beyond 16 bits.
QString breaksOfEveryKind() {
    QString text;
    for (int p = 0; p < 40; ++p) {
        text += QStringLiteral("Paragraph %1 word\u00e9 w\U0001F600rd").arg(p);
        switch (p % 8) {
        case 0:
            text += u"\n\n";
            break;
        case 1:
            text += u"\r\n\r\n";
            break;
        case 2:
            text += u"\r";
            break;
        case 3:
            text += QChar(QChar::ParagraphSeparator);
            break;
        case 4:
            text += QChar(0xfdd0);
            break;
        case 5:
            text += QChar(0xfdd1);
            break;
        case 6:
            text += QChar(QChar::LineSeparator);
            break;
        default:
            text += u"\n\n\n";
            break;
        }
    }
    return text;
}

// text cut into stretches of size characters.
std::vector<QString> cut(const QString& text, qsizetype size) {
    std::vector<QString> stretches;
    for (qsizetype from = 0; from < text.size(); from += size)
        stretches.push_back(text.mid(from, size));
    return stretches;
}

// The document QTextCursor::insertText() of the whole text gives, in one
// edit, as the field's document took a book before.
void insertWhole(QTextDocument& document, const QString& text) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
}

void fill(QTextDocument& document, const std::vector<QString>& stretches) {
    book_field::DocumentFill fill(&document);
    for (const QString& s : stretches)
        fill.append(s);
    fill.finish();
}

// The text and format of each run of a block's characters in one format.
std::vector<std::pair<QString, QTextCharFormat>> runsOf(const QTextBlock& block) {
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!runs.empty() && runs.back().second == f.charFormat())
            runs.back().first += f.text();
        else
            runs.emplace_back(f.text(), f.charFormat());
    }
    return runs;
}

void expectSameDocuments(const QTextDocument& made, const QTextDocument& expected) {
    ASSERT_EQ(made.toRawText(), expected.toRawText());
    ASSERT_EQ(made.blockCount(), expected.blockCount());
    EXPECT_EQ(made.characterCount(), expected.characterCount());
    EXPECT_EQ(made.isUndoAvailable(), expected.isUndoAvailable());
    EXPECT_EQ(made.isModified(), expected.isModified());
    EXPECT_EQ(made.lineCount(), expected.lineCount());
    for (QTextBlock a = made.firstBlock(), b = expected.firstBlock(); a.isValid() && b.isValid();
         a = a.next(), b = b.next()) {
        SCOPED_TRACE(b.blockNumber());
        ASSERT_EQ(a.position(), b.position());
        ASSERT_EQ(a.length(), b.length());
        EXPECT_EQ(a.blockNumber(), b.blockNumber());
        EXPECT_EQ(a.revision(), b.revision());
        EXPECT_EQ(a.blockFormat(), b.blockFormat());
        EXPECT_EQ(a.charFormat(), b.charFormat());
        EXPECT_EQ(a.firstLineNumber(), b.firstLineNumber());
        EXPECT_EQ(runsOf(a), runsOf(b));
    }
}

// Whether the document finds each paragraph and character where it is: by
// position, by number and by line, which look the paragraphs and runs up in
// the document's trees through the sizes their nodes keep. A tree built
// wrong answers with another paragraph or character, or none.
void expectFoundWhereTheyAre(const QTextDocument& document) {
    const QString raw = document.toRawText();
    const int step = std::max(1, int(raw.size() / 3000));
    for (int at = 0; at < raw.size(); at += step)
        ASSERT_EQ(document.characterAt(at), raw[at]) << "at " << at;
    int number = 0;
    for (QTextBlock b = document.firstBlock(); b.isValid(); b = b.next(), ++number) {
        SCOPED_TRACE(number);
        ASSERT_EQ(b.blockNumber(), number);
        ASSERT_EQ(document.findBlockByNumber(number), b);
        ASSERT_EQ(document.findBlock(b.position()), b);
        ASSERT_EQ(document.findBlock(b.position() + b.length() - 1), b);
        ASSERT_EQ(document.findBlockByLineNumber(b.firstLineNumber()), b);
    }
    EXPECT_EQ(number, document.blockCount());
}

// The same edits on both documents, through a text cursor as typing makes
// them: they move, split and join the paragraphs and rebalance the trees.
void editBoth(QTextDocument& made, QTextDocument& expected) {
    const auto edit = [&](auto&& change) {
        QTextCursor a(&made);
        QTextCursor b(&expected);
        change(a);
        change(b);
        ASSERT_EQ(made.toRawText(), expected.toRawText());
        ASSERT_EQ(made.blockCount(), expected.blockCount());
    };
    for (int i = 0; i < 60; ++i) {
        const int length = expected.characterCount() - 1;
        const int at = int((qint64(i) * 7919) % (length + 1));
        edit([&](QTextCursor& c) {
            c.setPosition(at);
            if (i % 3 == 0) {
                c.insertText(QStringLiteral("new\nlines %1\n").arg(i));
            } else if (i % 3 == 1) {
                c.setPosition(std::min(at + 1 + i * 13, length), QTextCursor::KeepAnchor);
                c.removeSelectedText();
            } else {
                c.insertBlock();
            }
        });
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (QTextBlock a = made.firstBlock(), b = expected.firstBlock(); a.isValid() && b.isValid();
         a = a.next(), b = b.next())
        ASSERT_EQ(a.position(), b.position());
}

struct FillCase {
    const char* name;
    std::vector<QString> stretches;
};

// Filling a document a stretch at a time gives the document inserting the
// whole text gives, which edits and undoes as that one does.
TEST(DocumentFill, GivesTheDocumentInsertingTheWholeTextGives) {
    const QString breaks = breaksOfEveryKind();
    const FillCase cases[] = {
        {"nothing", {}},
        {"empty stretches", {QString(), QString()}},
        {"one word", {QStringLiteral("word")}},
        {"only breaks", {QStringLiteral("\n\n\r\n\r")}},
        {"breaks of every kind in one stretch", {breaks}},
        {"breaks of every kind in stretches of 7", cut(breaks, 7)},
        {"one character a stretch", cut(breaks, 1)},
        {"a carriage return ends one stretch, a line feed begins the next",
         {QStringLiteral("one\r"), QStringLiteral("\ntwo\r"), QStringLiteral("\r"),
          QStringLiteral("\n\nthree")}},
        {"a long book in stretches", cut(breaks.repeated(200), 4096)},
    };
    // Undo on, or a cap on the paragraphs, need each paragraph inserted.
    struct Setting {
        const char* name;
        bool undo;
        int maximumBlocks;
    };
    const Setting settings[] = {{"as the field has it", false, 0},
                                {"undo on", true, 0},
                                {"at most 7 paragraphs", false, 7}};
    for (const FillCase& c : cases) {
        for (const Setting& setting : settings) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << setting.name);
            const bool undo = setting.undo;
            QString whole;
            for (const QString& s : c.stretches)
                whole += s;
            QTextDocument expected;
            expected.setUndoRedoEnabled(undo);
            expected.setMaximumBlockCount(setting.maximumBlocks);
            insertWhole(expected, whole);
            QTextDocument made;
            made.setUndoRedoEnabled(undo);
            made.setMaximumBlockCount(setting.maximumBlocks);
            fill(made, c.stretches);
            expectSameDocuments(made, expected);
            expectFoundWhereTheyAre(made);
            made.setUndoRedoEnabled(true);
            expected.setUndoRedoEnabled(true);
            editBoth(made, expected);
            expectFoundWhereTheyAre(made);
            made.undo();
            expected.undo();
            EXPECT_EQ(made.toRawText(), expected.toRawText());
        }
    }
}

// A document with a layout and cursors of its own sees the text arrive in
// one change, and its cursors move as insertion would move them.
TEST(DocumentFill, LayoutAndCursorsSeeOneInsertion) {
    const std::vector<QString> stretches = cut(breaksOfEveryKind(), 100);
    QTextDocument made;
    made.setDocumentLayout(new QPlainTextDocumentLayout(&made));
    made.setUndoRedoEnabled(false);
    QTextCursor atStart(&made);
    QList<QList<int>> changes;
    int blockCounts = 0;
    QObject::connect(&made, &QTextDocument::contentsChange, [&](int from, int removed, int added) {
        changes.append({from, removed, added});
    });
    QObject::connect(&made, &QTextDocument::blockCountChanged,
                     [&](int count) { blockCounts = count; });
    fill(made, stretches);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], (QList<int>{0, 0, made.characterCount() - 1}));
    EXPECT_EQ(blockCounts, made.blockCount());
    EXPECT_EQ(atStart.position(), made.characterCount() - 1) << "carried along, as by insertText";
    // The layout gave every paragraph a line.
    EXPECT_EQ(made.lineCount(), made.blockCount());
    const QTextBlock last = made.lastBlock();
    EXPECT_EQ(made.findBlock(last.position()), last);
}

// A fill begun again after a failed decoding holds only what came after.
TEST(DocumentFill, RestartDropsWhatWasAdded) {
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo);
        QTextDocument made;
        made.setUndoRedoEnabled(undo);
        {
            book_field::DocumentFill fill(&made);
            for (const QString& s : cut(breaksOfEveryKind(), 50))
                fill.append(s);
            fill.append(QStringLiteral("\r"));
            fill.restart();
            fill.append(QStringLiteral("\nsecond text\r\n"));
            fill.append(QStringLiteral("\nend"));
        }
        QTextDocument expected;
        expected.setUndoRedoEnabled(undo);
        insertWhole(expected, QStringLiteral("\nsecond text\r\n\nend"));
        EXPECT_EQ(made.toRawText(), expected.toRawText());
        EXPECT_EQ(made.blockCount(), expected.blockCount());
        expectFoundWhereTheyAre(made);
    }
}

// Line counts given to a filled document number its lines as they number
// those of a document the text was inserted into: the fill's paragraphs
// keep their line counts where the document looks them up by line.
// Paragraphs beyond the counts keep theirs.
TEST(DocumentFill, LineCountsNumberAFilledDocumentsLinesAsAnInsertedOnes) {
    QTextDocument made;
    made.setUndoRedoEnabled(false);
    fill(made, cut(breaksOfEveryKind().repeated(50), 999));
    QTextDocument expected;
    expected.setUndoRedoEnabled(false);
    insertWhole(expected, breaksOfEveryKind().repeated(50));
    std::vector<int> counts;
    for (int i = 0; i < made.blockCount() - 10; ++i)
        counts.push_back(1 + (i * 31) % 9);
    QTextBlock b = expected.firstBlock();
    for (const int lines : counts) {
        b.setLineCount(lines);
        b = b.next();
    }
    book_field::setLineCounts(&made, counts);
    expectSameDocuments(made, expected);
    expectFoundWhereTheyAre(made);
    for (const int line : {0, 5, 1000, expected.lineCount() - 1}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(made.findBlockByLineNumber(line).blockNumber(),
                  expected.findBlockByLineNumber(line).blockNumber());
    }
}

// A stretch read from the document's buffer, and through the public
// classes as another Qt at run time reads it, is the document's own text,
// also after edits have left that text out of order in the buffer: short
// stretches within and across paragraphs, and long ones read by a cursor.
TEST(DocumentFill, StretchesReadEitherWayAreTheDocumentsText) {
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    insertWhole(document, breaksOfEveryKind().repeated(400));
    QTextDocument twin;
    insertWhole(twin, document.toRawText());
    editBoth(document, twin);
    const QString raw = document.toRawText();
    ASSERT_GT(raw.size(), 40'000);
    for (qsizetype from = 0; from < raw.size(); from += 997) {
        for (const qsizetype length :
             {qsizetype(0), qsizetype(1), qsizetype(37), qsizetype(20'000)}) {
            const qsizetype to = std::min(from + length, raw.size());
            const QString expected = raw.mid(from, to - from);
            ASSERT_EQ(book_field::documentRawBetween(&document, from, to), expected)
                << from << ".." << to;
            ASSERT_EQ(book_field::documentRawBetweenByBlocks(&document, from, to), expected)
                << from << ".." << to;
        }
    }
}

} // namespace
