/*
 * Checks the book-text steps on small written cases, at the edges between the chunks reflow works
 * in, and against a plain character-by-character model on random texts. normalizeLineEnds and
 * trimGutenberg are tried alone; reflow gets most of the cases because its joining rules interact
 * with chunk edges. Every reflow result is expected to end with an added "\n\n", whatever the
 * input ends with.
 */
#include "book/book_text.h"
#include "qstring_print.h"

#include <QList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// One named input and the output expected from it; the name is streamed into failure messages, and
// not-found cases leave expected empty.
struct Case {
    const char* name;
    QString input;
    QString expected;
};

QString repeated(QChar c, qsizetype n) {
    return QString(n, c);
}

// Collects, in order, every value reflow hands its progress callback, so tests can see how the
// work was split into chunks.
QList<qsizetype> countdown(const QString& text, book::ReflowMode mode = book::ReflowMode::Join) {
    QList<qsizetype> values;
    book::reflow(text, mode, [&](qsizetype waiting) { values.append(waiting); });
    return values;
}

TEST(NormalizeLineEnds, MakesEveryLineEndALineFeedAndDropsALeadingMark) {
    const QList<Case> cases{
        {"crlf", "a\r\nb\r\n", "a\nb\n"},
        {"lone cr", "a\rb\r", "a\nb\n"},
        {"cr before crlf", "a\r\r\nb", "a\n\nb"},
        {"lf cr is two ends", "a\n\rb", "a\n\nb"},
        {"leading mark", QString(QChar(0xFEFF)) + "a\r\n", "a\n"},
        {"inner mark kept", QString("a") + QChar(0xFEFF), QString("a") + QChar(0xFEFF)},
        {"empty", "", ""},
    };
    // "\r\r\n" is a lone CR followed by a CRLF, and "\n\r" is a LF followed by a lone CR, so each
    // yields two line feeds.
    for (const Case& c : cases)
        EXPECT_EQ(book::normalizeLineEnds(c.input), c.expected) << c.name;
}

TEST(TrimGutenberg, CutsBetweenTheStartLineAndTheEndMarker) {
    const QList<Case> cases{
        {"modern",
         "Title block\n*** START OF THE PROJECT GUTENBERG EBOOK X ***\nBook text\n\nEnd.\n"
         "*** END OF THE PROJECT GUTENBERG EBOOK X ***\nLicence *** text",
         "Book text\n\nEnd.\n"},
        {"older, further markers ignored",
         "Head\n*** START OF THIS PROJECT GUTENBERG EBOOK X ***\n\nBody\n"
         "*** END OF THIS PROJECT GUTENBERG EBOOK X ***\n\n***** This file should be named x.txt "
         "*****\n*** START: FULL LICENSE ***\n",
         "\nBody\n"},
        {"no spaces", "***START OF THE PROJECT GUTENBERG EBOOK X***\nBody\n***END OF THE X***",
         "Body\n"},
        {"case ignored, indented end", "*** start of x ***\nBody\n   *** end of x ***",
         "Body\n   "},
        {"character after second marker dropped whatever it is", "*** START ***XBody\n*** END ***",
         "Body\n"},
        {"empty book", "*** START ***\n*** END ***", ""},
    };
    for (const Case& c : cases) {
        // Each case must report found as well as give the cut text.
        const book::TrimResult r = book::trimGutenberg(c.input);
        EXPECT_TRUE(r.found) << c.name;
        EXPECT_EQ(r.text, c.expected) << c.name;
    }
}

TEST(TrimGutenberg, ReportsNotFoundRatherThanCuttingAtStrayMarkers) {
    const QList<Case> cases{
        {"empty", "", ""},
        {"no marker", "Just a text\nwith lines\n", ""},
        {"two markers only", "Head\n*** START OF X ***\nBody without an end\n", ""},
        {"nothing after second marker", "Head\n*** START OF X ***", ""},
        {"one character after second marker", "*** START OF X ***\n", ""},
        {"header line named file",
         "******This file should be named abc10.txt******\n*** START OF X ***\nBody\n*** END ***",
         ""},
        {"header volunteers line",
         "*****These eBooks Were Prepared By Thousands of Volunteers!*****\nSTART\n*** END ***",
         ""},
        {"small print line",
         "*END*THE SMALL PRINT! FOR PUBLIC DOMAIN ETEXTS*Ver.04.29.93*END***\nText\n***END\n", ""},
        {"first two markers on different lines", "*** START\nBody ***\n*** END ***", ""},
        {"third marker inside a line", "*** START ***\nBody and a *** divider END\n", ""},
        {"third marker line without END", "*** START ***\nChapter 1\n      ***\nChapter 2\n", ""},
    };
    for (const Case& c : cases) {
        const book::TrimResult r = book::trimGutenberg(c.input);
        // A miss must also give an empty text rather than a partial cut.
        EXPECT_FALSE(r.found) << c.name;
        EXPECT_TRUE(r.text.isEmpty()) << c.name;
    }
}

TEST(Reflow, JoiningModeFollowsTheRules) {
    const QList<Case> cases{
        {"single break joins", "w\nw", "w w"},
        {"blank line stays", "w\n\nw", "w\n\nw"},
        {"third line feed becomes a space", "w\n\n\nw", "w\n\n w"},
        {"two pairs", "w\n\n\n\nw", "w\n\n\n\nw"},
        {"spaces shrink", "w    w", "w w"},
        {"tab deleted", "w\tw", "ww"},
        {"space before break", "w \nw", "w  w"},
        {"break before indentation", "w\n  w", "w  w"},
        {"carriage return is ordinary", "w\r\nw", "w\r w"},
        {"tabs only", "\t\t\t", ""},
        {"empty", "", ""},
    };
    // Worked example: "w\n\n\nw" takes the first two line feeds as a kept pair and the third as a
    // single break, which becomes a space, giving "w\n\n w".
    for (const Case& c : cases)
        EXPECT_EQ(book::reflow(c.input, book::ReflowMode::Join), c.expected + "\n\n") << c.name;
}

TEST(Reflow, LineKeepingModeKeepsEveryLineFeed) {
    // Tabs are still deleted and double spaces still shrink; only line feeds survive unchanged, so
    // "\n\n\n" stays three and the final "\n" precedes the added pair.
    EXPECT_EQ(book::reflow(u"w\nw", book::ReflowMode::KeepLines), "w\nw\n\n");
    EXPECT_EQ(book::reflow(u"a\tb\n c  d\n\n\ne\n", book::ReflowMode::KeepLines),
              "ab\n c d\n\n\ne\n\n\n");
}

TEST(Reflow, ChunkEdgesLoseNoPairs) {
    // The countdown steps show chunks of 2000 characters, so 1999 letters put the next two
    // characters on either side of the first edge.
    const QString head = repeated(u'a', 1999);
    // The two line feeds of a blank line, and two spaces, straddle the edge
    // between the first and second chunk.
    EXPECT_EQ(book::reflow(head + "\n\nb", book::ReflowMode::Join), head + "\n\nb\n\n");
    EXPECT_EQ(book::reflow(head + "  b", book::ReflowMode::Join), head + " b\n\n");
    EXPECT_EQ(book::reflow(head + "\n\nb", book::ReflowMode::KeepLines), head + "\n\nb\n\n");
    // A pair that ends exactly at the edge, then a single break after it.
    EXPECT_EQ(book::reflow(repeated(u'a', 1998) + "\n\n\nb", book::ReflowMode::Join),
              repeated(u'a', 1998) + "\n\n b\n\n");
    // Chunk edges fall on every position of this 43-character body, pairs
    // and double spaces included.
    const QString body = "Line one\nline two\n\nNext  para\tgraph\n\n\nlast\n";
    QString big;
    QString expected;
    // The body's last line feed is single and joins it to the next copy, hence the trailing "last
    // ". Since 2000 leaves 22 over 43, which is prime, the 64 edges of 129000 characters land on
    // every offset within the body.
    for (int i = 0; i < 3000; ++i) {
        big += body;
        expected += "Line one line two\n\nNext paragraph\n\n last ";
    }
    EXPECT_EQ(book::reflow(big, book::ReflowMode::Join), expected + "\n\n");
}

TEST(Reflow, CountsDownPerChunk) {
    using Values = QList<qsizetype>;
    // 2000 characters report once before their one chunk and once at the end; one more character
    // needs a second chunk, leaving 1.
    EXPECT_EQ(countdown(repeated(u'x', 2000)), (Values{2000, 0}));
    EXPECT_EQ(countdown(repeated(u'x', 2001)), (Values{2001, 1, 0}));
    EXPECT_EQ(countdown(repeated(u'x', 4000)), (Values{4000, 2000, 0}));
    // An empty text still reports once, with 0.
    EXPECT_EQ(countdown(QString()), (Values{0}));
    // A pair across the edge still leaves the countdown on its 2000 steps.
    EXPECT_EQ(countdown(repeated(u'a', 1999) + "\n\n\n"), (Values{2002, 2, 0}));
}

// The rules as plainly as they can be written, one character at a time over
// the whole text.
QString reflowByRules(const QString& in, bool keepLines) {
    QString out;
    // Pairs are consumed two at a time, so three line feeds read as a pair and then a single
    // break.
    for (qsizetype i = 0; i < in.size();) {
        const QChar c1 = in[i];
        const QChar c2 = i + 1 < in.size() ? in[i + 1] : QChar();
        // Tabs are tested first, so a tab between two spaces or line feeds is gone before they are
        // seen as a pair.
        if (c1 == u'\t') {
            i += 1;
        } else if (c1 == u'\n' && c2 == u'\n') {
            out += "\n\n";
            i += 2;
        } else if (c1 == u' ' && c2 == u' ') {
            i += 1;
        } else if (c1 == u'\n') {
            out += keepLines ? u'\n' : u' ';
            i += 1;
        } else {
            out += c1;
            i += 1;
        }
    }
    return out + "\n\n";
}

TEST(Reflow, MatchesTheRulesOnRandomTexts) {
    // Few letters and many white-space characters, so that every rule meets
    // every alignment and both chunk edges.
    const char16_t alphabet[] = u"ab \n\t\r\n  ";
    // A fixed seed makes each run draw the same texts, and the round number in the message points
    // to the failing one.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        // The first 200 rounds give texts under 60 characters; the rest reach 4499 and cross up to
        // two chunk edges.
        const qsizetype length = random.bounded(round < 200 ? 60 : 4500);
        QString text;
        for (qsizetype i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)) - 1)]);
        for (bool keep : {false, true})
            ASSERT_EQ(
                book::reflow(text, keep ? book::ReflowMode::KeepLines : book::ReflowMode::Join),
                reflowByRules(text, keep))
                << "round " << round << (keep ? " keeping lines" : "");
    }
}

} // namespace
