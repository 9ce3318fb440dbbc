/*
 * Checks speech::stretchAt against a table of texts and positions: the characters the stretch
 * covers, where the next one starts, and whether it is the last. The same table then runs with the
 * text handed over through platform::readerOf in pieces of several sizes, and the answers must not
 * change.
 */
#include "speech/stretch.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct StretchCase {
    const char* name;
    const char* text;
    // The position asked about; values outside the text must be clamped.
    int t;
    const char* spoken; // the characters the stretch holds
    // Expected start of the stretch after this one.
    int next;
    bool last;
};

// A made book: paragraphs separated by an empty line, two line feeds at the end.
constexpr const char* Made = "One two.\n\nThree four.\n\nFive.\n\n";

// In Made, "Three four.\n" covers 10 to 21 and the empty line is the line feed at 22, so the case
// at 10 expects next 23; t of 400 or -3 must answer as 30 or 0 do.
const StretchCase Cases[] = {
    {"first paragraph", Made, 0, "One two.\n", 10, false},
    {"middle of a paragraph", Made, 4, "two.\n", 10, false},
    {"middle paragraph", Made, 10, "Three four.\n", 23, false},
    {"last paragraph of a made book", Made, 23, "Five.\n", 30, true},
    {"on the empty line between paragraphs", Made, 9, "\n", 10, false},
    {"on the first of the final line feeds", Made, 28, "\n", 30, true},
    {"at the very end", Made, 30, "", 30, true},
    {"past the end is clamped", Made, 400, "", 30, true},
    {"before the start is clamped", Made, -3, "One two.\n", 10, false},
    {"paragraphs without an empty line keep their first letter", "One.\nTwo.\n", 0, "One.\n", 5,
     false},
    {"last paragraph without a line break", "One.\n\nTwo", 6, "Two", 9, true},
    {"no line break at all", "Just words", 2, "st words", 10, true},
    {"empty text", "", 0, "", 0, true},
    {"edited book ending with one line feed", "One.\n\nTwo.\n", 6, "Two.\n", 11, true},
    {"many final line feeds", "One.\n\nTwo.\n\n\n\n", 6, "Two.\n", 12, true},
    {"final spaces and line feeds", "One.\n\nTwo.\n \n  \n", 6, "Two.\n", 11, true},
    {"three line feeds between paragraphs", "One.\n\n\nTwo.\n\n", 0, "One.\n", 6, false},
};

// Lets gtest show a failing case by its name.
void PrintTo(const StretchCase& c, std::ostream* os) {
    *os << c.name;
}

class StretchTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchTest, BoundsOfTheStretchAndTheNextOne) {
    const StretchCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const speech::Stretch s = speech::stretchAt(text, c.t);
    // The span is compared by the characters it covers.
    EXPECT_EQ(text.mid(s.start, s.length), QString::fromUtf8(c.spoken));
    EXPECT_EQ(s.next, c.next);
    EXPECT_EQ(s.last, c.last);
}

// The book field is read a stretch at a time: wherever those end, the
// stretch to speak is the same.
TEST_P(StretchTest, ReadAStretchAtATimeGivesTheSameBounds) {
    const StretchCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // Pieces of 1, 2 and 5 characters cut paragraphs and runs of line feeds apart; 4096 holds each
    // of these texts whole.
    for (const qsizetype piece : {1, 2, 5, 4096}) {
        const speech::Stretch s = speech::stretchAt(platform::readerOf(text, piece), c.t);
        EXPECT_EQ(text.mid(s.start, s.length), QString::fromUtf8(c.spoken)) << "pieces " << piece;
        EXPECT_EQ(s.next, c.next) << "pieces " << piece;
        EXPECT_EQ(s.last, c.last) << "pieces " << piece;
    }
}

// Every character but letters and digits becomes an underscore, so "no line break at all" names
// no_line_break_at_all.
INSTANTIATE_TEST_SUITE_P(Texts, StretchTest, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Empty text and text of spaces, tabs and line breaks are blank; one other character makes it not.
TEST(StretchBlank, OnlyLineBreaksAndSpacesAreBlank) {
    EXPECT_TRUE(speech::isBlank(u""));
    EXPECT_TRUE(speech::isBlank(u"\n"));
    EXPECT_TRUE(speech::isBlank(u" \n\t\r\n "));
    EXPECT_FALSE(speech::isBlank(u"\n.\n"));
    EXPECT_FALSE(speech::isBlank(u"a"));
}

} // namespace
