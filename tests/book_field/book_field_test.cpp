#include "book_field/book_field.h"
#include "platform/text_file.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Types text into a widget as the keyboard does, a key press a character.
void typeInto(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// A book of many wrapped paragraphs, separated by empty lines.
QString longBook(int paragraphs) {
    QString text;
    for (int p = 0; p < paragraphs; ++p) {
        text += QStringLiteral("Paragraph %1 ").arg(p);
        for (int w = 0; w < 40 + (p % 7) * 10; ++w)
            text += QStringLiteral("word%1 ").arg(w);
        text += QStringLiteral("\n\n");
    }
    return text;
}

class BookFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        field.resize(420, 300);
        field.setTextSize(12);
        field.show();
        QApplication::processEvents();
    }
    // The display line of the text at the top left of the view.
    int lineShownAtTop() {
        return field.lineNumberOf(field.cursorForPosition(QPoint(4, 4)).position());
    }
    book_field::BookTextField field;
};

TEST_F(BookFieldTest, LineNumbersCountWrappedLines) {
    field.setText(QStringLiteral("short\n\n") + longBook(3));
    EXPECT_EQ(field.lineNumberOf(0), 0);
    EXPECT_EQ(field.lineNumberOf(6), 1); // the empty line
    EXPECT_EQ(field.lineNumberOf(7), 2);
    const int secondParagraph = field.text().indexOf("Paragraph 1 ");
    EXPECT_GT(field.lineNumberOf(secondParagraph), field.lineNumberOf(7) + 3)
        << "a long paragraph wraps over several lines";
    EXPECT_EQ(field.lineNumberOf(1'000'000), field.lineNumberOf(field.textLength()));
}

TEST_F(BookFieldTest, ScrollingShowsTheLineItNames) {
    field.setText(longBook(600));
    const QString text = field.text();
    for (int p : {450, 3, 200, 599, 0}) {
        SCOPED_TRACE(p);
        const int line = field.lineNumberOf(text.indexOf(QStringLiteral("Paragraph %1 ").arg(p)));
        field.setScrollPosition(line);
        QApplication::processEvents();
        EXPECT_EQ(field.scrollPosition(), line);
        EXPECT_EQ(lineShownAtTop(), line);
    }
}

TEST_F(BookFieldTest, ScrollPositionFollowsTheViewAfterTheUserScrolls) {
    field.setText(longBook(600));
    // The scroll bar moved by hand, far beyond what was laid out so far.
    field.verticalScrollBar()->setValue(field.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    const int top = field.scrollPosition();
    EXPECT_EQ(lineShownAtTop(), top);
    field.setScrollPosition(top);
    EXPECT_EQ(lineShownAtTop(), top)
        << "the reported position takes the view back to the same line";
}

TEST_F(BookFieldTest, NumbersFollowANewFontSizeAndEdits) {
    field.setText(longBook(100));
    const int offset = field.text().indexOf("Paragraph 80 ");
    const int at12 = field.lineNumberOf(offset);
    field.setTextSize(24);
    QApplication::processEvents();
    const int at24 = field.lineNumberOf(offset);
    EXPECT_GT(at24, at12) << "bigger letters wrap into more lines";
    field.setScrollPosition(at24);
    QApplication::processEvents();
    EXPECT_EQ(lineShownAtTop(), at24);

    field.setSelection(0);
    field.textCursor().insertText(QStringLiteral("a new first line\n"));
    EXPECT_EQ(field.lineNumberOf(offset + 17), at24 + 1);
}

TEST_F(BookFieldTest, SelectionIsClampedAndReadAsTheBookText) {
    field.setText(QStringLiteral("one\ntwo three"));
    field.setSelection(2, 5);
    EXPECT_EQ(field.selStart(), 2);
    EXPECT_EQ(field.selLength(), 5);
    EXPECT_EQ(field.selText(), QStringLiteral("e\ntwo"));
    field.setSelection(50, 3);
    EXPECT_EQ(field.selStart(), field.textLength());
    EXPECT_EQ(field.selLength(), 0);
    field.setSelection(-4, 2);
    EXPECT_EQ(field.selStart(), 0);
    EXPECT_EQ(field.selLength(), 2);
}

TEST_F(BookFieldTest, AppendingAndPastingKeepPlainText) {
    field.setText(QStringLiteral("start"));
    field.appendText(QStringLiteral(" and end\n"));
    EXPECT_EQ(field.text(), QStringLiteral("start and end\n"));
    EXPECT_EQ(field.textLength(), 14);
}

// A book far larger than the field lays out at once: long and short
// paragraphs, tabs, words too long for a line, letters beyond ASCII.
QString mixedBook() {
    QString text;
    for (int p = 0; text.size() < 400'000; ++p) {
        text += QStringLiteral("Chapter %1\n\n").arg(p);
        for (int w = 0; w < 20 + (p * 37) % 150; ++w)
            text += (w % 23 == 0)   ? QStringLiteral("Ça\tfaisait-peut-être ")
                    : (w % 41 == 0) ? QStringLiteral("Nebenbeschäftigungsmöglichkeiten"
                                                     "überprüfungsverfahren ")
                                    : QStringLiteral("word%1 ").arg(w);
        text += QStringLiteral("\n\n");
    }
    return text;
}

QString corpusBook(const QString& name) {
    const QString path = testsupport::corpusFile(name);
    QFile f(path);
    return !path.isEmpty() && f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                          : QString();
}

// The line of offset as the field's document layout numbers it once it has
// laid out every paragraph itself.
int ownLine(book_field::BookTextField& field, int offset) {
    const QTextBlock block = field.document()->findBlock(offset);
    const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
    return block.firstLineNumber() + line.lineNumber();
}

void layOutEverything(book_field::BookTextField& field) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(field.document()->documentLayout());
    for (QTextBlock b = field.document()->firstBlock(); b.isValid(); b = b.next())
        layout->ensureBlockLayout(b);
}

bool settlesByItself(book_field::BookTextField& field) {
    QElapsedTimer clock;
    clock.start();
    while (!field.lineNumbersSettled() && !clock.hasExpired(20'000))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return field.lineNumbersSettled();
}

// Line numbers counted in the background are the field's own: after they are
// known, laying out every paragraph in the field changes none of them.
TEST(BookFieldCounting, NumbersAreTheFieldsOwnAtEveryWidthAndSize) {
    struct Book {
        const char* name;
        QString text;
    };
    const QString warAndPeace = corpusBook(QStringLiteral("pg2600-war-and-peace.txt"));
    QList<Book> books{
        {"mixed", mixedBook()},
        // No-break spaces and CR LF line ends: the document keeps
        // a text of its own, which the count reads instead.
        {"mixed, CR LF and no-break spaces",
         mixedBook()
             .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
             .replace(QStringLiteral("word1 "), QStringLiteral("word1\u00a0"))},
        // Letters of two, three and four bytes in UTF-8, and
        // line breaks within a paragraph.
        {"mixed, beyond 16 bits and line separators",
         mixedBook()
             .replace(QStringLiteral("word3 "), QString::fromUcs4(U"w\U0001F600rd3 "))
             .replace(QStringLiteral("word7 "), QStringLiteral("\u6f22\u5b57\u2028"))}};
    if (!warAndPeace.isEmpty()) books.append({"War and Peace", warAndPeace});
    struct Setting {
        int width;
        int points;
    };
    for (const Book& book : books) {
        // One size for the long novel: it is the slowest to lay out twice.
        const QList<Setting> settings = book.text.size() > 1'000'000
                                            ? QList<Setting>{{831, 18}}
                                            : QList<Setting>{{420, 12}, {831, 18}, {300, 24}};
        for (const Setting setting : settings) {
            SCOPED_TRACE(testing::Message() << book.name << ", width " << setting.width << ", "
                                            << setting.points << " pt");
            book_field::BookTextField field;
            field.resize(setting.width, 300);
            field.setTextSize(setting.points);
            field.show();
            field.setText(book.text);
            ASSERT_TRUE(settlesByItself(field)) << "the count finishes without any command";
            QList<int> offsets;
            for (int i = 0; i <= 20; ++i)
                offsets.append(int(qint64(field.textLength()) * i / 20));
            QList<int> counted;
            for (int offset : offsets)
                counted.append(field.lineNumberOf(offset));
            const int lines = field.lineCount();
            layOutEverything(field);
            ASSERT_EQ(field.document()->lineCount(), lines);
            for (qsizetype i = 0; i < offsets.size(); ++i)
                EXPECT_EQ(counted[i], ownLine(field, offsets[i])) << "offset " << offsets[i];
        }
    }
}

// Opening a book deep inside lays out only what the view needs, once the
// field has its width: the caret's line shows with the lines asked for above
// it, and the line numbers follow in the background.
TEST(BookFieldCounting, APlaceSetBeforeTheFieldIsShownShowsOnceItIs) {
    const QString book = mixedBook();
    for (const int linesAbove : {0, 3, 10}) {
        SCOPED_TRACE(linesAbove);
        QWidget window;
        window.resize(500, 400);
        auto* field = new book_field::BookTextField(&window);
        field->setGeometry(10, 10, 480, 300);
        field->setTextSize(14);
        field->setText(book);
        const int offset = int(book.size()) * 4 / 5;
        field->showPlace(offset, linesAbove);
        EXPECT_EQ(field->selStart(), offset);
        EXPECT_FALSE(field->lineNumbersSettled()) << "the lines are counted in the background";
        window.show();
        QApplication::processEvents();
        const int line = field->lineNumberOf(offset);
        EXPECT_EQ(field->scrollPosition(), line - linesAbove);
        const int topLeft = field->cursorForPosition(QPoint(4, 4)).position();
        EXPECT_EQ(field->lineNumberOf(topLeft), line - linesAbove) << "the view shows that line";
        EXPECT_EQ(field->selStart(), offset);
    }
}

TEST(BookFieldCounting, APlaceNearTheStartShowsTheFirstLine) {
    book_field::BookTextField field;
    field.resize(420, 300);
    field.setText(mixedBook());
    field.showPlace(12, 10);
    field.show();
    QApplication::processEvents();
    EXPECT_EQ(field.scrollPosition(), 0);
    EXPECT_EQ(field.selStart(), 12);
}

// A field never shown still answers with the numbers of the size its
// window gave it.
TEST(BookFieldCounting, AFieldNeverShownNumbersAtTheSizeItWasGiven) {
    const QString book = mixedBook();
    book_field::BookTextField hidden;
    hidden.resize(420, 300);
    hidden.setText(book);
    const int offset = int(book.size()) / 2;
    const int line = hidden.lineNumberOf(offset);

    book_field::BookTextField shown;
    shown.resize(420, 300);
    shown.show();
    shown.setText(book);
    EXPECT_EQ(line, shown.lineNumberOf(offset));
}

TEST(BookFieldCounting, EditsDuringAndAfterTheCountKeepNumbersExact) {
    book_field::BookTextField field;
    field.resize(420, 300);
    field.show();
    field.setText(mixedBook());
    // Typed into while the count runs, and after it finished.
    field.setSelection(1000);
    field.insertPlainText(QStringLiteral("a new paragraph\n\nand another\n"));
    const int offset = field.textLength() * 3 / 4;
    const int before = field.lineNumberOf(offset);
    field.setSelection(10);
    field.insertPlainText(QStringLiteral("one\ntwo\nthree\n"));
    EXPECT_EQ(field.lineNumberOf(offset + 14), before + 3);
    field.setSelection(field.textLength() / 2);
    typeInto(&field, QStringLiteral("\r"));
    const QList<int> offsets{0, field.textLength() / 3, field.textLength() - 1};
    QList<int> counted;
    for (int o : offsets)
        counted.append(field.lineNumberOf(o));
    layOutEverything(field);
    for (qsizetype i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(counted[i], ownLine(field, offsets[i]));
    EXPECT_TRUE(field.text().contains(QStringLiteral("one\ntwo\nthree\n")));
    EXPECT_EQ(field.text(), field.toPlainText());
}

TEST(BookFieldText, TheTextIsTheFieldsWhateverItWasGiven) {
    book_field::BookTextField field;
    for (const QString& given : {QStringLiteral("plain\n\ntext"), QStringLiteral("no\u00a0break"),
                                 QStringLiteral("dos\r\nends\r\n"), QStringLiteral("old\rmac"),
                                 QStringLiteral("line\u2028separator")}) {
        field.setText(given);
        EXPECT_EQ(field.text(), field.toPlainText()) << given.toStdString();
    }
}

TEST(BookFieldText, InStepWithItsFileUntilTheTextChanges) {
    book_field::BookTextField field;
    field.resize(420, 300);
    field.show();
    field.setText(longBook(20));
    EXPECT_FALSE(field.inStepWith(QStringLiteral("Emma.txt"))) << "never read from a file";
    field.markInStepWith(QStringLiteral("Emma.txt"));
    EXPECT_TRUE(field.inStepWith(QStringLiteral("Emma.txt")));
    EXPECT_FALSE(field.inStepWith(QStringLiteral("Other.txt")));
    // Reading, moving and a new size change no text.
    field.setSelection(40, 5);
    field.setTextSize(24);
    field.setScrollPosition(12);
    EXPECT_TRUE(field.inStepWith(QStringLiteral("Emma.txt")));
    field.setSelection(3);
    typeInto(&field, QStringLiteral("x"));
    EXPECT_FALSE(field.inStepWith(QStringLiteral("Emma.txt")));
    EXPECT_EQ(field.text().mid(3, 1), QStringLiteral("x"));
    field.markInStepWith(QStringLiteral("Emma.txt"));
    field.setText(longBook(20));
    EXPECT_FALSE(field.inStepWith(QStringLiteral("Emma.txt"))) << "another text was put in";
}

// Commands read the field a stretch at a time: every stretch is the same part
// of text(), the document's own breaks and no-break spaces shown as text()
// shows them.
TEST(BookFieldText, StretchesAreTheTextsOwn) {
    book_field::BookTextField field;
    const QString given = QStringLiteral("one\r\ntwo\u00a0three\u2028four\u2029five ") +
                          QString::fromUcs4(U"\U0001F600 six\n\nseven");
    field.setText(given);
    const auto expectEveryStretch = [&field](const char* state) {
        const QString text = field.text();
        for (qsizetype from = -2; from <= text.size() + 2; ++from)
            for (qsizetype to = from - 1; to <= text.size() + 2; ++to)
                ASSERT_EQ(field.textBetween(from, to),
                          text.mid(std::clamp<qsizetype>(from, 0, text.size()),
                                   std::max<qsizetype>(
                                       0, std::min(to, text.size()) -
                                              std::clamp<qsizetype>(from, 0, text.size()))))
                    << state << ": " << from << " to " << to;
    };
    expectEveryStretch("as given");
    // Edits leave the document's text in pieces out of order in its
    // buffer: a stretch is still read in the text's order.
    QTextCursor edit(field.document());
    edit.setPosition(9);
    edit.insertText(QStringLiteral("INSERTED\nhere"));
    edit.setPosition(2);
    edit.setPosition(5, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    edit.movePosition(QTextCursor::End);
    edit.insertText(QStringLiteral(" end"));
    edit.setPosition(0);
    edit.insertText(QStringLiteral("start "));
    ASSERT_TRUE(field.text().startsWith(QStringLiteral("start ")));
    ASSERT_TRUE(field.text().contains(QStringLiteral("INSERTED\nhere")));
    expectEveryStretch("edited");
    field.document()->undo();
    field.document()->undo();
    expectEveryStretch("edits undone");
    field.setText(given);
    const QString text = field.text();
    // Whatever is searched for, its hits in the stretches handed to a search
    // are those in text().
    for (const QString& what :
         {QStringLiteral("two three"), QStringLiteral("four\nfive"), QStringLiteral("TWO"),
          QStringLiteral("SEVEN"), QString(QChar(QChar::Nbsp)),
          QString(QChar(QChar::LineSeparator)), QStringLiteral("\n\nSEVEN")}) {
        const platform::TextReader searched = field.readerFor(what);
        ASSERT_EQ(searched.size, text.size());
        QString joined;
        for (qsizetype at = 0; at < searched.size; at += 3)
            joined += searched.read(at, std::min(at + 3, searched.size));
        ASSERT_EQ(joined.size(), text.size());
        for (qsizetype at = 0; at < text.size(); ++at)
            EXPECT_EQ(QStringView(joined).mid(at).startsWith(what, Qt::CaseInsensitive),
                      QStringView(text).mid(at).startsWith(what, Qt::CaseInsensitive))
                << what.toStdString() << " at " << at;
    }
    const platform::TextReader reader = field.reader();
    EXPECT_EQ(reader.size, text.size());
    EXPECT_EQ(reader.read(4, 13), QStringLiteral("two three"));
    field.setSelection(4, 9);
    EXPECT_EQ(field.selText(), QStringLiteral("two three"));
    field.setSelection(10, 10);
    EXPECT_EQ(field.selText(), QStringLiteral("ree\nfour\nf"));
}

// A book file goes into the field a stretch at a time: the field then holds
// what setText() of the decoded file gives, numbers its lines the same, and
// has nothing to undo.
TEST(BookFieldText, AFilesBytesGiveTheTextTheDecodedFileGives) {
    QByteArray long8 = mixedBook().toUtf8();
    long8.replace("\n\n", "\r\n\r\n");
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\xEF\xBB\xBFmarked\nbook\n"),
        QByteArray("caf\xe9 in Windows-1252\n\nend"),
        long8,
        long8 + "\xe9 and at the very end no UTF-8",
        // Bytes the document keeps as they are: the line count reads them.
        mixedBook().toUtf8(),
        // Characters the document turns into its own marks, deep in a book:
        // the count may not read the file's bytes then.
        QString(mixedBook())
            .insert(mixedBook().size() / 2, QChar(QChar::ParagraphSeparator))
            .toUtf8(),
        QString(mixedBook()).insert(mixedBook().size() / 3, QChar(0xfdd0)).toUtf8(),
        QString(mixedBook()).insert(mixedBook().size() / 3, QChar(0xfdd1)).toUtf8(),
        mixedBook().toUtf8() + "\r",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(30).toStdString());
        const QString expected = platform::decodeText(bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        std::optional<platform::OpenTextFile> open = platform::OpenTextFile::open(path);
        ASSERT_TRUE(open);
        book_field::BookTextField fromFile;
        fromFile.resize(420, 300);
        fromFile.show();
        fromFile.setText(QStringLiteral("an earlier book"));
        EXPECT_TRUE(fromFile.setFileText(std::move(*open)));
        book_field::BookTextField fromText;
        fromText.resize(420, 300);
        fromText.show();
        fromText.setText(expected);
        EXPECT_EQ(fromFile.text(), fromText.text());
        EXPECT_EQ(fromFile.document()->blockCount(), fromText.document()->blockCount());
        EXPECT_EQ(fromFile.selStart(), 0);
        EXPECT_EQ(fromFile.verticalScrollBar()->value(), 0);
        EXPECT_FALSE(fromFile.document()->isUndoAvailable());
        EXPECT_FALSE(fromFile.document()->isModified());
        const int offset = fromFile.textLength() * 3 / 5;
        EXPECT_EQ(fromFile.lineNumberOf(offset), fromText.lineNumberOf(offset));
        EXPECT_EQ(fromFile.lineCount(), fromText.lineCount());
        // Still an ordinary field: typing goes in and can be undone.
        fromFile.setSelection(0);
        typeInto(&fromFile, QStringLiteral("x"));
        EXPECT_TRUE(fromFile.text().startsWith(u'x'));
        EXPECT_TRUE(fromFile.document()->isUndoAvailable());
    }
}

// A long text goes into the document in one pass rather than through
// setPlainText(): the document is the one setPlainText() gives a plain
// editor, formats and all, with nothing to undo and the caret at the start.
TEST(BookFieldText, ALongTextGivesTheDocumentSetPlainTextGives) {
    const QString text = mixedBook().replace(QStringLiteral("word5 "), QStringLiteral("w5\r\n"));
    book_field::BookTextField field;
    field.resize(420, 300);
    field.show();
    field.setText(QStringLiteral("an earlier book"));
    typeInto(&field, QStringLiteral("x"));
    field.setText(text);
    QPlainTextEdit plain;
    plain.setFont(field.font());
    plain.setPlainText(text);
    const QTextDocument* made = field.document();
    const QTextDocument* expected = plain.document();
    ASSERT_EQ(made->toRawText(), expected->toRawText());
    ASSERT_EQ(made->blockCount(), expected->blockCount());
    for (const int n : {0, 1, made->blockCount() / 2, made->blockCount() - 1}) {
        SCOPED_TRACE(n);
        const QTextBlock a = made->findBlockByNumber(n);
        const QTextBlock b = expected->findBlockByNumber(n);
        EXPECT_EQ(a.blockFormat(), b.blockFormat());
        EXPECT_EQ(a.charFormat(), b.charFormat());
        if (a.length() > 1) {
            EXPECT_EQ(a.begin().fragment().charFormat(), b.begin().fragment().charFormat());
        }
    }
    EXPECT_FALSE(made->isUndoAvailable());
    EXPECT_FALSE(made->isModified());
    EXPECT_EQ(field.selStart(), 0);
    EXPECT_EQ(field.lineCount(), field.lineNumberOf(field.textLength()) + 1);
}

// A file that cannot be read to its end leaves the field empty, with the
// reason: no part of a book passes for the whole.
TEST(BookFieldText, AFileReadOnlyInPartLeavesTheFieldEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mixedBook().toUtf8().left(60'000));
    file.flush();
    std::optional<platform::OpenTextFile> open =
        platform::OpenTextFile::open(path, nullptr, {64 * 1024, false});
    ASSERT_TRUE(open);
    // Grown past the limit after it was opened and measured.
    file.write(mixedBook().toUtf8());
    file.close();
    book_field::BookTextField field;
    field.resize(420, 300);
    field.show();
    field.setText(QStringLiteral("an earlier book"));
    QString reason;
    EXPECT_FALSE(field.setFileText(std::move(*open), &reason));
    EXPECT_EQ(reason, QStringLiteral("it is larger than 64 KB"));
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(field.lineCount(), 1);
}

// A command that asks for a line while the count runs gets the number the
// field gives once it is in, also past letters that take two UTF-16
// characters or several bytes.
TEST(BookFieldCounting, LinesAskedForDuringTheCountAreTheFieldsOwn) {
    const QString book =
        mixedBook().replace(QStringLiteral("word3 "), QString::fromUcs4(U"w\U0001F600rd\u00e9 "));
    book_field::BookTextField field;
    field.resize(420, 300);
    field.show();
    field.setText(book);
    ASSERT_FALSE(field.lineNumbersSettled()) << "the count runs in the background";
    QList<int> offsets;
    for (int i = 0; i <= 10; ++i)
        offsets.append(int(qint64(book.size()) * i / 10));
    QMap<int, int> answered;
    for (const int offset : offsets)
        field.withLineNumberOf(offset, [&answered, offset](int line) { answered[offset] = line; });
    // Another text before the count ends: the answers are still the first
    // text's.
    book_field::BookTextField reference;
    reference.resize(420, 300);
    reference.show();
    reference.setText(book);
    field.setText(QStringLiteral("another book"));
    field.answerWantedLineNumbers();
    ASSERT_EQ(answered.size(), offsets.size());
    for (const int offset : offsets)
        EXPECT_EQ(answered[offset], reference.lineNumberOf(offset)) << "offset " << offset;
}

} // namespace
