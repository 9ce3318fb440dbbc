#include "navigation/find_controller.h"

#include <QSignalSpy>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace navigation {

void PrintTo(const FindController::Steps& s, std::ostream* out) {
    *out << "{previous " << s.previous << ", next " << s.next << "}";
}

} // namespace navigation

namespace {

using navigation::FindController;
using Result = FindController::FindResult;
using Steps = FindController::Steps;

// The book read in stretches of a few characters, so that hits run across
// the seams between them.
platform::TextReader bookOf(const QString& text) {
    return platform::readerOf(text, 5);
}

// Everything the controller tells about the search, in one comparable line.
struct State {
    QString findText;
    int hitPosition, nextSearchStart;
    bool counted;
    int hitCount, currentHit;
    friend bool operator==(const State&, const State&) = default;
    friend void PrintTo(const State& s, std::ostream* out) {
        *out << "{\"" << s.findText.toStdString() << "\" at " << s.hitPosition << ", next from "
             << s.nextSearchStart << ", " << (s.counted ? "" : "not ") << "counted " << s.hitCount
             << ", hit " << s.currentHit << "}";
    }
};

State stateOf(const FindController& c) {
    return {c.findText(),    c.hitPosition(), c.nextSearchStart(),
            c.hasHitCount(), c.hitCount(),    c.currentHit()};
}

TEST(FindController, StartsWithNoSearch) {
    const FindController search;
    EXPECT_EQ(stateOf(search), (State{QString(), 0, 1, false, 0, 0}));
    EXPECT_EQ(search.allowedSteps(), Steps{});
}

TEST(FindController, FindCountsEveryHitAndGoesToTheFirst) {
    const struct {
        const char* book;
        const char* what;
        Result result;
        State after;
    } cases[] = {
        {"the cat\nThe dog\nTHE END", "the", Result::Found, {"the", 1, 2, true, 3, 1}},
        {"a run of aaaa here", "aaa", Result::Found, {"aaa", 10, 11, true, 2, 1}},
        {"Un été\nL'ÉTÉ est chaud", "été", Result::Found, {"été", 4, 5, true, 2, 1}},
        {"xx\nyy\nfind Me once", "ME O", Result::Found, {"ME O", 12, 13, true, 1, 1}},
        {"a book about cats", "zebra", Result::NoMatch, {"zebra", 0, 1, true, 0, 0}},
        {"", "zebra", Result::NoMatch, {"zebra", 0, 1, true, 0, 0}},
        {"ab ab ab", "ab", Result::TooShort, {"ab", 0, 1, false, 0, 0}},
        {"ab ab ab", "", Result::TooShort, {"", 0, 1, false, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.book << " / " << c.what);
        FindController search;
        QSignalSpy told(&search, &FindController::hitsChanged);
        const QString book = QString::fromUtf8(c.book);
        EXPECT_EQ(search.find(bookOf(book), QString::fromUtf8(c.what)), c.result);
        EXPECT_EQ(stateOf(search), c.after);
        EXPECT_EQ(told.count(), 1);
    }
}

TEST(FindController, FindStartsOverAtTheTopWhereverTheLastSearchWas) {
    const QString book = QStringLiteral("word, word and word; a wordy word");
    FindController search;
    search.find(bookOf(book), QStringLiteral("word"));
    search.next(bookOf(book), QStringLiteral("word"));
    search.next(bookOf(book), QStringLiteral("word"));
    ASSERT_EQ(search.currentHit(), 3);
    EXPECT_EQ(search.find(bookOf(book), QStringLiteral("WORDY")), Result::Found);
    EXPECT_EQ(stateOf(search), (State{"WORDY", 24, 25, true, 1, 1}));
    // A string too short then leaves nothing of the search before.
    EXPECT_EQ(search.find(bookOf(book), QStringLiteral("wo")), Result::TooShort);
    EXPECT_EQ(stateOf(search), (State{"wo", 0, 1, false, 0, 0}));
}

// Next and Previous step from hit to hit and never wrap: past either end
// nothing moves and nothing is told, though the hit's position reads 0.
TEST(FindController, NextAndPreviousWalkTheHitsAndStopAtEitherEnd) {
    const QString book = QStringLiteral("One word.\nA Word again.\nLast WORD.");
    const QString word = QStringLiteral("word");
    FindController search;
    ASSERT_EQ(search.find(bookOf(book), word), Result::Found);
    enum Step { Next, Previous };
    const struct {
        Step step;
        bool moved;
        int hitPosition, nextSearchStart, currentHit;
    } walk[] = {
        {Next, true, 13, 14, 2},     {Next, true, 30, 31, 3},   {Next, false, 0, 31, 3},
        {Previous, true, 13, 14, 2}, {Previous, true, 5, 6, 1}, {Previous, false, 0, 6, 1},
        {Next, true, 13, 14, 2},
    };
    for (const auto& s : walk) {
        SCOPED_TRACE(testing::Message()
                     << (s.step == Next ? "next to " : "previous to ") << s.hitPosition);
        QSignalSpy told(&search, &FindController::hitsChanged);
        const bool moved =
            s.step == Next ? search.next(bookOf(book), word) : search.previous(bookOf(book));
        EXPECT_EQ(moved, s.moved);
        EXPECT_EQ(stateOf(search),
                  (State{word, s.hitPosition, s.nextSearchStart, true, 3, s.currentHit}));
        EXPECT_EQ(told.count(), s.moved ? 1 : 0);
    }
}

// Next reads the search field again; Previous steps back through the hits
// of the string Next last searched.
TEST(FindController, NextTakesTheStringItIsGivenAndPreviousKeepsIt) {
    const QString book = QStringLiteral("cat dog cat dog cat");
    FindController search;
    search.find(bookOf(book), QStringLiteral("cat"));
    EXPECT_TRUE(search.next(bookOf(book), QStringLiteral("DOG")));
    EXPECT_EQ(search.findText(), QStringLiteral("DOG"));
    EXPECT_EQ(search.hitPosition(), 5);
    EXPECT_TRUE(search.next(bookOf(book), QStringLiteral("dog")));
    EXPECT_EQ(search.hitPosition(), 13);
    EXPECT_TRUE(search.previous(bookOf(book)));
    EXPECT_EQ(search.hitPosition(), 5);
    EXPECT_EQ(search.findText(), QStringLiteral("dog"));
}

TEST(FindController, ClearDropsTheSearchAndTellsSo) {
    const QString book = QStringLiteral("abc abc abc");
    FindController search;
    search.find(bookOf(book), QStringLiteral("abc"));
    search.next(bookOf(book), QStringLiteral("abc"));
    ASSERT_EQ(search.allowedSteps(), (Steps{true, true}));
    QSignalSpy told(&search, &FindController::hitsChanged);
    search.clear();
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(stateOf(search), (State{QString(), 0, 1, false, 0, 0}));
    EXPECT_EQ(search.allowedSteps(), Steps{});
    EXPECT_FALSE(search.previous(bookOf(book)));
    // Cleared again, it tells again: whoever follows it is set afresh.
    search.clear();
    EXPECT_EQ(told.count(), 2);
}

TEST(FindController, StepsFollowTheHitNumberAndTheCount) {
    const struct {
        int currentHit, hitCount;
        std::optional<Steps> steps;
    } cases[] = {
        {1, 5, Steps{false, true}},  {1, 1, Steps{false, false}}, {3, 5, Steps{true, true}},
        {2, 3, Steps{true, true}},   {5, 5, Steps{true, false}},  {2, 2, Steps{true, false}},
        {0, 0, Steps{false, false}}, // nothing found
        {6, 5, std::nullopt},        // past the count: the buttons stay
        {0, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit " << c.currentHit << " of " << c.hitCount);
        EXPECT_EQ(FindController::stepsFor(c.currentHit, c.hitCount), c.steps);
    }
}

// Previous does not try the candidates that overlap the current hit by more
// than two characters, so it may pass over a hit while the number counts
// down by one; Next then counts on past the count, and the steps are left
// as they were.
TEST(FindController, TheNumberMayRunPastTheCountAfterPreviousPassesOverlappingHits) {
    const QString book = QStringLiteral("aaaaaa");
    const QString what = QStringLiteral("aaaa");
    FindController search;
    ASSERT_EQ(search.find(bookOf(book), what), Result::Found);
    const struct {
        bool next;
        int hitPosition, currentHit;
        std::optional<Steps> steps;
    } walk[] = {
        {true, 2, 2, Steps{true, true}},  {true, 3, 3, Steps{true, false}},
        {false, 1, 2, Steps{true, true}}, {true, 2, 3, Steps{true, false}},
        {true, 3, 4, std::nullopt},
    };
    for (const auto& s : walk) {
        SCOPED_TRACE(testing::Message() << "to " << s.hitPosition);
        ASSERT_TRUE(s.next ? search.next(bookOf(book), what) : search.previous(bookOf(book)));
        EXPECT_EQ(search.hitPosition(), s.hitPosition);
        EXPECT_EQ(search.currentHit(), s.currentHit);
        EXPECT_EQ(search.hitCount(), 3);
        EXPECT_EQ(search.allowedSteps(), s.steps);
    }
}

} // namespace
