/*
 * Checks the chapter finder at three levels. The first test judges single paragraphs with
 * isChapterHeading. The second runs findChapters over a reader of a whole text, and uses chapterAt
 * to map a text position to the index of the chapter that holds it. The third runs the same
 * finding over real e-books that are trimmed and reflowed first. Each chapter found pairs a
 * heading with the offset where that heading starts in the text.
 */
#include "book/book_text.h"
#include "book/chapters.h"
#include "qstring_print.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ChapterHeadings, AreTheShortHeadingLinesOfGutenbergTexts) {
    // The cases sketch the rule. A heading is a short line led by CHAPTER, Chapter, BOOK or PART
    // plus a number, or a valid Roman numeral alone, with or without a dot. The number may be
    // digits, a Roman numeral, or words as in BOOK ONE and PART THE FIRST. Surrounding spaces are
    // allowed. Lower case, the keyword alone, a plural, a word that is no numeral, IIII and an
    // overlong line are not headings.
    const struct {
        const char16_t* paragraph;
        bool heading;
    } cases[] = {
        {u"CHAPTER I", true},
        {u"CHAPTER XIV.", true},
        {u"CHAPTER I. Down the Rabbit-Hole", true},
        {u"Chapter 12", true},
        {u"  Chapter 1  ", true},
        {u"chapter 1", false}, // no capital: a line of prose
        {u"BOOK ONE: 1805", true},
        {u"BOOK FIFTEEN: 1812 - 13", true},
        {u"PART THE FIRST", true},
        {u"CHAPTER THE LAST", true},
        {u"Part of the house was dark.", false},
        {u"Book lovers will know it.", false},
        {u"CHAPTERS", false},
        {u"CHAPTER", false},
        {u"CHAPTER A NEW DAWN", false},
        {u"IV", true},
        {u"IV.", true},
        {u"XLII", true},
        {u"IIII", false}, // no Roman numeral
        {u"iv", false},
        {u"MIX", true},
        {u"MIXED", false},
        {u"", false},
        {u"CHAPTER I. Down the Rabbit-Hole, in which Alice follows a White Rabbit that has a "
         u"watch and a waistcoat and sees a great deal",
         false}, // too long to be a heading
    };
    for (const auto& c : cases) {
        // Names the paragraph in any failure message, since one test runs every case.
        SCOPED_TRACE(QString::fromUtf16(c.paragraph).toStdString());
        EXPECT_EQ(book::isChapterHeading(QString::fromUtf16(c.paragraph)), c.heading);
    }
}

TEST(ChapterHeadings, AreFoundInOrderWithoutTheTableOfContents) {
    const QString text = QStringLiteral(
        "WAR AND PEACE\n\nContents\n\nBOOK ONE: 1805\n\nCHAPTER I\n\nCHAPTER II\n\n"
        "BOOK TWO: 1805\n\nCHAPTER I\n\n"
        "CHAPTER III\n\nBOOK ONE: 1805\n\nCHAPTER I\n\n\"Well, Prince, so Genoa and Lucca are now "
        "just family "
        "estates.\"\n\nCHAPTER II\n\nAnna Pavlovna's drawing room was gradually filling.\n\n"
        "BOOK TWO: 1805\nCHAPTER I\n\nIn October, 1805, a Russian army was occupying the "
        "villages.");
    const QList<book::Chapter> chapters = book::findChapters(platform::readerOf(text, 7));
    const QStringList expected{"BOOK ONE: 1805", "CHAPTER I", "CHAPTER II", "BOOK TWO: 1805",
                               "CHAPTER I"};
    QStringList headings;
    for (const book::Chapter& c : chapters) {
        headings << c.heading;
        // A chapter's position is the offset of its heading's first character in text.
        EXPECT_TRUE(text.mid(c.position).startsWith(c.heading)) << c.heading.toStdString();
    }
    EXPECT_EQ(headings, expected);
    ASSERT_EQ(chapters.size(), 5);
    EXPECT_GT(chapters[0].position, text.indexOf(u"CHAPTER III")) << "the contents were taken";

    // chapterAt gives -1 before the first heading, and otherwise the index of the last chapter
    // starting at or before the position. "Genoa" lies after the body's first CHAPTER I (index 1)
    // and before CHAPTER II. text.size(), one past the end, falls in the last chapter, index 4.
    EXPECT_EQ(book::chapterAt(chapters, 0), -1);
    EXPECT_EQ(book::chapterAt(chapters, chapters[0].position), 0);
    EXPECT_EQ(book::chapterAt(chapters, text.indexOf(u"Genoa")), 1);
    EXPECT_EQ(book::chapterAt(chapters, text.indexOf(u"drawing room")), 2);
    EXPECT_EQ(book::chapterAt(chapters, text.size()), 4);
    EXPECT_TRUE(
        book::findChapters(platform::readerOf(u"No headings here.\n\nNor here.")).isEmpty());
    // A table of contents followed by a preface: its last entry is not taken
    // for the book's first chapter.
    const QString preface =
        QStringLiteral("Contents\n\nCHAPTER I\n\nCHAPTER II\n\nA preface.\n\nCHAPTER I\n\nText.");
    const QList<book::Chapter> afterPreface{{preface.lastIndexOf(u"CHAPTER I"), "CHAPTER I"}};
    EXPECT_EQ(book::findChapters(platform::readerOf(preface)), afterPreface);
    EXPECT_TRUE(book::findChapters(platform::readerOf(u"")).isEmpty());
}

// The books made from the shared corpus, as Make Book makes them.
TEST(ChapterHeadings, OfRealBooks) {
    // A count of -1 marks a book checked only for running to the end; first and last are then
    // unused.
    const struct {
        const char* file;
        qsizetype count;
        const char* first;
        const char* last;
    } books[] = {
        {"pg2600-war-and-peace.txt", 365 + 15, "BOOK ONE: 1805", "CHAPTER XII"},
        {"pg11-alice-in-wonderland.txt", 12, "CHAPTER I. Down the Rabbit-Hole",
         "CHAPTER XII. Alice's Evidence"},
        {"pg9198-the-complete-angler.txt", -1, nullptr, nullptr},
    };
    for (const auto& b : books) {
        SCOPED_TRACE(b.file);
        PV_REQUIRE_CORPUS(path, b.file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Line ends are normalised before trimming. The book must have its Gutenberg header and
        // footer found, and the text is reflowed with Join before the search.
        const book::TrimResult trimmed =
            book::trimGutenberg(book::normalizeLineEnds(QString::fromUtf8(f.readAll())));
        ASSERT_TRUE(trimmed.found);
        const QString text = book::reflow(trimmed.text, book::ReflowMode::Join);
        const QList<book::Chapter> chapters = book::findChapters(platform::readerOf(text));
        if (b.count < 0) continue; // any, so long as nothing breaks
        ASSERT_EQ(chapters.size(), b.count);
        EXPECT_EQ(chapters.first().heading, QString::fromUtf8(b.first));
        EXPECT_EQ(chapters.last().heading, QString::fromUtf8(b.last));
        // Positions must rise strictly, so no heading is found twice or out of order.
        for (qsizetype i = 1; i < chapters.size(); ++i)
            EXPECT_LT(chapters[i - 1].position, chapters[i].position);
    }
}

} // namespace
