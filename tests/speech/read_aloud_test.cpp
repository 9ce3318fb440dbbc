#include "navigation/reading_view.h"
#include "speech_fixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using speechtest::madeBook;
using speechtest::paragraphStart;

const QStringList Three{QStringLiteral("Alpha beta gamma."), QStringLiteral("Delta epsilon."),
                        QStringLiteral("Zeta eta theta.")};

// Every text handed to the synthesizer when the book is read to its end.
QStringList spokenFromStart(const QStringList& paragraphs) {
    QStringList out;
    for (const QString& p : paragraphs)
        out << p + u"\n"_s;
    return out;
}

class ReadAloud : public speechtest::ReadAloudTest {
protected:
    // Reads on until the end-of-book handling has run; fails if it never comes.
    void readToEnd() {
        for (int guard = 0; guard < 100 && phase() != Phase::SpeakingLast; ++guard) {
            speakThrough();
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(phase(), Phase::SpeakingLast) << "the last stretch was never reached";
        endSpeech();
    }

    void expectIdle() { EXPECT_EQ(phase(), Phase::Idle); }
};

TEST_F(ReadAloud, AMadeBookIsSpokenParagraphByParagraphOnceAndInOrder) {
    openBook(madeBook(Three));
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(speech->spoken, QStringList{Three[0] + u"\n"_s});
    EXPECT_EQ(phase(), Phase::Speaking);

    // Until the synthesizer says the stretch has been spoken, nothing moves
    // on, however long it takes (longer than the pause here).
    speechtest::waitUntil([] { return false; }, speech::ReadAloud::PauseMs + 100);
    EXPECT_EQ(speech->spoken.size(), 1);
    EXPECT_EQ(phase(), Phase::Speaking);

    // The end of the stretch starts the pause, and the pause the next one.
    endSpeech();
    EXPECT_EQ(phase(), Phase::Pausing);
    EXPECT_EQ(pauseTimer()->interval(), 400);
    EXPECT_TRUE(pauseTimer()->isSingleShot());
    firePause();
    EXPECT_EQ(speech->spoken.last(), Three[1] + u"\n"_s);
    EXPECT_EQ(phase(), Phase::Speaking);

    readToEnd();
    EXPECT_EQ(speech->spoken, spokenFromStart(Three));
    expectIdle();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(ReadAloud, EachStretchStartsWhereThePreviousLeftOff) {
    openBook(madeBook(Three), 6);
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(speech->spoken.last(), u"beta gamma.\n"_s);
    speakThrough();
    EXPECT_EQ(speech->spoken.last(), Three[1] + u"\n"_s);
    EXPECT_EQ(w->readingView().readingPosition(), paragraphStart(Three, 1));
    EXPECT_EQ(w->bookField()->selStart(), paragraphStart(Three, 1));
    EXPECT_EQ(w->readingView().lastReadingPosition(), paragraphStart(Three, 1));
    EXPECT_EQ(w->readAloud().nextStretchStart(), paragraphStart(Three, 2));
}

// The field is read a stretch at a time for each paragraph spoken: a
// paragraph longer than any one read is still spoken whole, as the text on
// screen shows it (a no-break space the document keeps is a space).
TEST_F(ReadAloud, ALongParagraphIsSpokenWholeAsTheTextShowsIt) {
    QString longOne;
    while (longOne.size() < 20000)
        longOne += u"Words\u00a0and more words, "_s;
    longOne += u"end."_s;
    const QStringList paragraphs{Three[0], longOne, Three[2]};
    openBook(madeBook(paragraphs), paragraphStart(paragraphs, 1) + 6);
    child<QPushButton>(w, "MySpeak")->click();
    QString expected = longOne.mid(6) + u"\n"_s;
    expected.replace(QChar(QChar::Nbsp), u' ');
    EXPECT_EQ(speech->spoken.last(), expected);
    speakThrough();
    EXPECT_EQ(speech->spoken.last(), Three[2] + u"\n"_s);
}

// Each turn of a reading puts the window in its mode (what each mode enables
// is the control table's to check), and the focus goes where the user can
// go on: Stop Reading while reading, Read to Me after a stop, the book at
// the end.
TEST_F(ReadAloud, ReadToMeStopAndTheEndOfTheBookPutTheWindowInItsMode) {
    openBook(madeBook(Three));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    child<QPushButton>(w, "MySpeak")->setFocus();
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(w->mode(), WindowMode::ReadingAloud);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MyStop"));

    child<QPushButton>(w, "MyStop")->click();
    EXPECT_EQ(w->mode(), WindowMode::BookOpen);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MySpeak"));

    w->bookField()->setSelection(paragraphStart(Three, 1), 0);
    child<QPushButton>(w, "MySpeak")->click();
    speakThrough();
    EXPECT_EQ(w->mode(), WindowMode::ReadingAloud);
    endSpeech();
    EXPECT_EQ(w->mode(), WindowMode::BookReadToEnd);
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->bookField());
}

struct StopCase {
    const char* when;
    int stretchesDone; // stretches spoken through before Stop
    bool inPause;      // Stop comes while the pause runs
    int expectedPos;   // where Stop leaves the insertion point
};

// The reading position from an earlier reading, which Stop must not bring
// back: the first stretch starts at the insertion point, 0.
constexpr int StopCurPosBefore = 3;
const StopCase stopCases[] = {
    {"during the first stretch", 0, false, 0},
    {"during the second stretch", 1, false, paragraphStart(Three, 1)},
    {"during the pause after the second stretch", 1, true, paragraphStart(Three, 1)},
    {"during the last stretch", 2, false, paragraphStart(Three, 2)},
};

class ReadAloudStop : public ReadAloud, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ReadAloudStop, PutsTheInsertionPointBackAndEndsTheReading) {
    const StopCase& c = GetParam();
    SCOPED_TRACE(c.when);
    const int curPosBefore = StopCurPosBefore;
    openBook(madeBook(Three), /*insertionPoint=*/0, curPosBefore);
    child<QPushButton>(w, "MySpeak")->click();
    for (int i = 0; i < c.stretchesDone; ++i)
        speakThrough();
    if (c.inPause) {
        endSpeech();
        ASSERT_EQ(phase(), Phase::Pausing);
    }
    const qsizetype spokenBefore = speech->spoken.size();

    child<QPushButton>(w, "MyStop")->click();
    EXPECT_EQ(speech->stops, 1);
    EXPECT_FALSE(speech->speaking);
    EXPECT_EQ(phase(), Phase::Idle);
    EXPECT_EQ(w->readingView().readingPosition(), c.expectedPos);
    EXPECT_EQ(w->bookField()->selStart(), c.expectedPos);
    EXPECT_EQ(w->bookField()->selLength(), 0);

    // A pause tick or an end report still on its way finds the reading
    // stopped.
    QMetaObject::invokeMethod(pauseTimer(), "timeout");
    ASSERT_TRUE(speech->endHandler);
    speech->endHandler();
    EXPECT_EQ(speech->spoken.size(), spokenBefore);
    EXPECT_EQ(w->bookField()->selStart(), c.expectedPos);
    EXPECT_EQ(phase(), Phase::Idle);
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ReadAloud, ReadAloudStop, ::testing::ValuesIn(stopCases));

TEST_F(ReadAloud, ReadToMeInTheLastParagraphGoesStraightToTheEnd) {
    openBook(madeBook(Three), paragraphStart(Three, 2) + 5);
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(speech->spoken, QStringList{u"eta theta.\n"_s});
    EXPECT_EQ(phase(), Phase::SpeakingLast);
    EXPECT_TRUE(child<QPushButton>(w, "MyStop")->isEnabled());

    endSpeech();
    expectIdle();
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    EXPECT_EQ(speech->spoken.size(), 1);
}

TEST_F(ReadAloud, StopInTheLastStretchThenReadingElsewhereGoesOnPastIt) {
    openBook(madeBook(Three), paragraphStart(Three, 2));
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_EQ(phase(), Phase::SpeakingLast);
    child<QPushButton>(w, "MyStop")->click();

    w->bookField()->setSelection(0, 0);
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(phase(), Phase::Speaking);
    speakThrough();
    EXPECT_EQ(speech->spoken.last(), Three[1] + u"\n"_s);
    EXPECT_EQ(phase(), Phase::Speaking);
}

TEST_F(ReadAloud, NoStretchStartsAfterTheLastOneHasBeenSpoken) {
    openBook(madeBook(Three));
    child<QPushButton>(w, "MySpeak")->click();
    speakThrough();
    speakThrough();
    ASSERT_EQ(phase(), Phase::SpeakingLast);

    endSpeech();
    expectIdle();
    // A second end report, or a pause tick on its way, starts nothing.
    speech->endHandler();
    QMetaObject::invokeMethod(pauseTimer(), "timeout");
    EXPECT_EQ(speech->spoken, spokenFromStart(Three));
    expectIdle();
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
}

TEST_F(ReadAloud, EveryStretchButTheFirstScrollsItsLineToTheTop) {
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs << QStringLiteral("Paragraph number %1.").arg(i);
    openBook(madeBook(paragraphs), paragraphStart(paragraphs, 10));
    w->bookField()->setScrollPosition(4);
    w->readingView().setTopLine(4);

    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(w->bookField()->scrollPosition(), 4);
    for (int i = 11; i < 15; ++i) {
        speakThrough();
        const int start = paragraphStart(paragraphs, i);
        const int line = w->bookField()->lineNumberOf(start);
        EXPECT_GT(line, 4);
        EXPECT_EQ(w->bookField()->scrollPosition(), line) << "paragraph " << i;
        EXPECT_EQ(w->readingView().topLine(), line);
        EXPECT_EQ(w->bookField()->selStart(), start);
        EXPECT_EQ(w->bookField()->selLength(), 0);
    }
    // The place a stretch is remembered by is where it started.
    EXPECT_EQ(w->readingView().lastTopLine(),
              w->bookField()->lineNumberOf(paragraphStart(paragraphs, 14)));
}

struct EndCase {
    const char* what;
    QString text;
    int from;
    QStringList spoken;
};
const EndCase endCases[] = {
    {"last paragraph without a line break",
     u"One.\n\nTwo without end"_s,
     0,
     {u"One.\n"_s, u"Two without end"_s}},
    {"book ending with one line feed", u"One.\n\nTwo.\n"_s, 0, {u"One.\n"_s, u"Two.\n"_s}},
    {"book ending with many line feeds", u"One.\n\nTwo.\n\n\n\n"_s, 0, {u"One.\n"_s, u"Two.\n"_s}},
    {"paragraphs without empty lines",
     u"One.\nTwo.\nThree."_s,
     0,
     {u"One.\n"_s, u"Two.\n"_s, u"Three."_s}},
    {"empty field", QString(), 0, {}},
    {"insertion point at the very end", u"One.\n\n"_s, 6, {}},
};

class ReadAloudEnd : public ReadAloud, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ReadAloudEnd, TextWithoutAFinalLineBreakEndsWithoutStartingOver) {
    const EndCase& c = GetParam();
    SCOPED_TRACE(c.what);
    openBook(c.text, c.from);
    child<QPushButton>(w, "MySpeak")->click();
    readToEnd();
    EXPECT_EQ(speech->spoken, c.spoken);
    expectIdle();
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(ReadAloud, ReadAloudEnd, ::testing::ValuesIn(endCases));

TEST_F(ReadAloud, ABlankStretchIsNotSentButCountsAsSpoken) {
    openBook(madeBook(Three), paragraphStart(Three, 1) - 1); // on the empty line
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_TRUE(speech->spoken.isEmpty());
    EXPECT_EQ(phase(), Phase::Speaking);
    endSpeech();
    firePause();
    EXPECT_EQ(speech->spoken, QStringList{Three[1] + u"\n"_s});
}

enum When { AtReadToMe, AtNextStretch, InAStretch, InTheLastStretch };
const char* const WhenNames[] = {"AtReadToMe", "AtNextStretch", "InAStretch", "InTheLastStretch"};

class SpeechNotAvailable : public ReadAloud, public ::testing::WithParamInterface<When> {};

TEST_P(SpeechNotAvailable, StopsTheReadingWithAMessage) {
    const QString why = u"The speech service (speech-dispatcher) could not be reached."_s;
    const When when = GetParam();
    openBook(madeBook(Three), when == InTheLastStretch ? paragraphStart(Three, 2) : 0);
    if (when == AtReadToMe) speech->error = why;
    child<QPushButton>(w, "MySpeak")->click();
    if (when == AtNextStretch) {
        // The stretch ends as usual; then the next cannot start.
        endSpeech();
        speech->error = why;
        firePause();
    } else if (when != AtReadToMe) {
        // A text accepted but never begun ends with an error.
        speech->error = why;
        endSpeech();
    }

    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, u"Speech is not available."_s);
    EXPECT_EQ(dialogs->shown[0].secondaryText, why);
    EXPECT_EQ(dialogs->shown[0].icon, platform::Icon::Caution);
    EXPECT_EQ(dialogs->shown[0].buttons, QList<platform::Button>{platform::Button::OK});
    EXPECT_EQ(phase(), Phase::Idle);
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    EXPECT_EQ(w->bookField()->selStart(), w->readingView().lastReadingPosition());
}

INSTANTIATE_TEST_SUITE_P(ReadAloud, SpeechNotAvailable,
                         ::testing::Values(AtReadToMe, AtNextStretch, InAStretch, InTheLastStretch),
                         [](const ::testing::TestParamInfo<When>& info) {
                             return std::string(WhenNames[info.param]);
                         });

} // namespace

// A long book opened deep inside: Read to Me speaks at once, before the field
// has numbered the lines above the place, and the next stretch still comes
// to the top by its exact line.
TEST_F(ReadAloud, ReadToMeBeforeTheLinesAreNumberedSpeaksAtOnceAndScrollsExactly) {
    QStringList paragraphs;
    for (int i = 0; i < 3000; ++i)
        paragraphs << QStringLiteral("Paragraph number %1 is long enough to wrap over more than "
                                     "one line of the field%2.")
                          .arg(i)
                          .arg(u", and on"_s.repeated(i % 9));
    const int deep = paragraphStart(paragraphs, 2400);
    openBook(madeBook(paragraphs), deep, deep);
    ASSERT_FALSE(w->bookField()->lineNumbersSettled());
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(speech->spoken, QStringList{paragraphs[2400] + u"\n"_s});
    EXPECT_FALSE(w->bookField()->lineNumbersSettled()) << "speech waited for the count";
    speakThrough();
    const int next = paragraphStart(paragraphs, 2401);
    EXPECT_EQ(w->bookField()->selStart(), next);
    EXPECT_EQ(w->bookField()->scrollPosition(), w->bookField()->lineNumberOf(next));
    EXPECT_EQ(w->readingView().topLine(), w->bookField()->lineNumberOf(next));
}

// Read to Me starts where the user looks: at the insertion point when its line
// is on screen, else at the first paragraph that starts on screen (the top
// line when one paragraph fills the view), and the view stays. Stop then
// leaves the view on the paragraph being read, never on an earlier place.
namespace {

struct LookCase {
    const char* what;
    std::function<void(MainWindow*)> browse; // what the user does after opening
    bool atCaret;                            // reading starts at the caret, else on the screen
};

class ReadAloudWhereTheUserLooks : public ReadAloud {
protected:
    QStringList paragraphs;
    void SetUp() override {
        ReadAloud::SetUp();
        for (int i = 0; i < 400; ++i)
            paragraphs << QStringLiteral("Paragraph number %1.").arg(i);
    }
    // The paragraph whose text a stretch holds.
    int paragraphOf(const QString& spoken) const {
        return int(paragraphs.indexOf(spoken.trimmed()));
    }
    // The first paragraph that starts on the top line or below it.
    int firstParagraphOnScreen() {
        const int top = w->bookField()->scrollPosition();
        for (int i = 0; i < paragraphs.size(); ++i)
            if (w->bookField()->lineNumberOf(paragraphStart(paragraphs, i)) >= top) return i;
        return -1;
    }
};

TEST_F(ReadAloudWhereTheUserLooks, ReadToMeStartsOnTheScreenAndStopStaysThere) {
    const auto pageDowns = [](int n) {
        return [n](MainWindow* w) {
            for (int i = 0; i < n; ++i)
                child<QPushButton>(w, "PageDown")->click();
        };
    };
    const LookCase cases[] = {
        {"the caret on screen", [](MainWindow*) {}, true},
        {"three pages down from the caret", pageDowns(3), false},
        {"Go to Page 1 and five pages down",
         [&](MainWindow* w) {
             child<QPushButton>(w, "StartAtBeginning")->click();
             pageDowns(5)(w);
         },
         false},
        {"pages up from the caret",
         [](MainWindow* w) {
             for (int i = 0; i < 4; ++i)
                 child<QPushButton>(w, "PageUp")->click();
         },
         false},
    };
    constexpr int CaretParagraph = 200;
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        delete w;
        w = nullptr;
        const int caret = paragraphStart(paragraphs, CaretParagraph);
        openBook(madeBook(paragraphs), caret, caret);
        w->readingView().setPageStep(10);
        w->bookField()->showPlace(caret, 2);
        w->readingView().followView();
        c.browse(w);
        speech->spoken.clear();
        const int top = w->bookField()->scrollPosition();
        const int expected = c.atCaret ? CaretParagraph : firstParagraphOnScreen();
        ASSERT_GE(expected, 0);
        if (!c.atCaret) {
            ASSERT_NE(expected, CaretParagraph);
        }

        child<QPushButton>(w, "MySpeak")->click();
        ASSERT_EQ(speech->spoken.size(), 1);
        EXPECT_EQ(paragraphOf(speech->spoken[0]), expected);
        EXPECT_EQ(w->bookField()->scrollPosition(), top) << "Read to Me moved the view";

        // Stop in the first stretch: the view and the insertion point stay
        // on the paragraph being read.
        child<QPushButton>(w, "MyStop")->click();
        EXPECT_EQ(w->bookField()->scrollPosition(), top);
        EXPECT_EQ(w->bookField()->selStart(), paragraphStart(paragraphs, expected));

        // Read again, on into the next paragraph, and stop there.
        child<QPushButton>(w, "MySpeak")->click();
        speakThrough();
        const int next = paragraphStart(paragraphs, expected + 1);
        const int nextTop = w->bookField()->scrollPosition();
        EXPECT_EQ(nextTop, w->bookField()->lineNumberOf(next));
        child<QPushButton>(w, "MyStop")->click();
        EXPECT_EQ(w->bookField()->scrollPosition(), nextTop);
        EXPECT_EQ(w->bookField()->selStart(), next);
    }
}

TEST_F(ReadAloudWhereTheUserLooks, AParagraphLongerThanTheViewIsReadFromItsTopLine) {
    QString book = u"Opening words.\n\n"_s;
    for (int i = 0; i < 300; ++i)
        book += QStringLiteral("Sentence %1 of one long paragraph. ").arg(i);
    book += u"\n\nClosing words.\n\n"_s;
    openBook(book, 0, 0);
    w->bookField()->setScrollPosition(20);
    w->readingView().setTopLine(20);
    ASSERT_FALSE(w->bookField()->showsLineOf(0));
    const int topText = w->bookField()->lineStart(20);
    ASSERT_GT(topText, 16);
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_EQ(speech->spoken.size(), 1);
    EXPECT_EQ(speech->spoken[0], book.mid(topText, book.indexOf(u'\n', topText) + 1 - topText));
    EXPECT_EQ(w->bookField()->scrollPosition(), 20);
}

} // namespace
