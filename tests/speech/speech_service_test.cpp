/*
 * Tests reading aloud through a SpeechService of the test's own, connected to a FakeSsipServer,
 * with the window's synthesizer made by createSpeechdSynthesizer over that service. Each test sets
 * how the fake behaves (speaking time, dropped connections, speech that never begins, silence, no
 * marks), clicks the window's buttons and polls with waitUntil on real timers. It then checks the
 * messages shown, where the insertion point and reading position are left, the reading phase, the
 * highlight, and what the fake received and counted. SetUp makes the service before any
 * synthesizer is asked for; TearDown stops the fake before the service is destroyed.
 */
#include "app/app.h"
#include "fake_ssip_server.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "speech/sentence_highlight.h"
#include "speech/speech_service.h"
#include "speech_fixture.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

using speechtest::FakeSsipServer;
using speechtest::madeBook;
using speechtest::paragraphStart;
using speechtest::waitUntil;

// The program reading through a speech service of its own that talks to a
// fake speech server.
class SpeechServiceTest : public speechtest::ReadAloudTest {
protected:
    void SetUp() override {
        ReadAloudTest::SetUp();
        service = std::make_unique<speech::SpeechService>(fake.address());
        // The later messages name 0.4 s for speech that never begins and 1.5 s for a server that
        // does not answer.
        service->setTimeouts(400, 1500);
        // The synthesizer reaches the service through this, so each one made uses the service of
        // the running test.
        surroundings->makeSynthesizer = [this] {
            return speech::createSpeechdSynthesizer(*service);
        };
    }
    void TearDown() override {
        ReadAloudTest::TearDown();
        // A connection still waiting for an answer lets go of the service.
        fake.stop();
        service.reset();
    }

    // The range of the sentence highlight, or {-1, -1} when there is none.
    std::pair<int, int> highlighted() const {
        for (const QTextEdit::ExtraSelection& s : w->bookField()->extraSelections())
            if (s.format.background().color() == speech::sentenceColour(w->bookField()->palette()))
                return {s.cursor.selectionStart(), s.cursor.selectionEnd()};
        return {-1, -1};
    }

    // Declared before the service, so on destruction the service goes first.
    FakeSsipServer fake;
    std::unique_ptr<speech::SpeechService> service;
};

// The second paragraph has three sentences and an ampersand, which must reach the server escaped.
const QStringList Two{
    QStringLiteral("The first paragraph is here."),
    QStringLiteral("One sentence first. Then a second one & more. The third ends it.")};

TEST_F(SpeechServiceTest, ServerGoneMidParagraphEndsTheReadingWithAMessage) {
    fake.setSpeakMs(150);
    openBook(madeBook(Two));
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil([&] { return fake.begun() == 1; }, 3000));
    // The first paragraph's end is on its way; the second goes on and on.
    fake.setSpeakMs(60000);
    const int second = paragraphStart(Two, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return w->readingView().readingPosition() == second && fake.begun() == 2; }, 5000))
        << messages().join(u'\n').toStdString();
    // A wait that never succeeds just runs the event loop for 200 ms, letting pending replies
    // arrive.
    waitUntil([] { return false; }, 200);
    ASSERT_TRUE(child<QPushButton>(w, "MyStop")->isEnabled());

    // Every connection goes at once, while the second paragraph is being spoken.
    fake.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !dialogs->shown.isEmpty(); }, 1500))
        << "no message within 1.5 s of the server going away";
    // Exactly one message, however many pending requests fail with the dropped connection.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, u"Speech is not available."_s);
    EXPECT_TRUE(dialogs->shown[0].secondaryText.contains(u"connection to it was lost"_s))
        << dialogs->shown[0].secondaryText.toStdString();
    // Left as Stop Reading leaves it: at the start of the stretch being read.
    EXPECT_EQ(w->bookField()->selStart(), second);
    EXPECT_EQ(w->readingView().readingPosition(), second);
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    EXPECT_EQ(phase(), Phase::Idle);
    EXPECT_EQ(highlighted(), (std::pair{-1, -1}));

    // Read to Me again: a new connection, and the reading goes on.
    fake.setSpeakMs(100);
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil([&] { return !child<QPushButton>(w, "MyStop")->isEnabled(); }, 5000))
        << "the reading did not end";
    // One connection before the drop, one new one for the second reading.
    EXPECT_EQ(fake.connections(), 2);
    // The reading resumes at the second paragraph, so the fake sees two ends in all, one per
    // paragraph.
    EXPECT_EQ(fake.ended(), 2) << "the first paragraph, and the second read again";
    EXPECT_EQ(dialogs->shown.size(), 1u) << messages().join(u'\n').toStdString();
}

TEST_F(SpeechServiceTest, ConnectionDroppedRightAfterBeginIsNoticed) {
    fake.setBehaviour(FakeSsipServer::Behaviour::DropAfterBegin);
    openBook(madeBook(Two));
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs->shown.isEmpty(); }, 1500));
    EXPECT_EQ(dialogs->shown[0].text, u"Speech is not available."_s);
    // The message came after speech had begun once, not from a failure to connect.
    EXPECT_EQ(fake.begun(), 1);
    EXPECT_EQ(w->bookField()->selStart(), 0);
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
}

TEST_F(SpeechServiceTest, SpeechThatNeverBeginsIsGivenUpAndCancelled) {
    fake.setBehaviour(FakeSsipServer::Behaviour::NeverBegin);
    // The insertion point at 5, inside the first paragraph, is where this reading begins and where
    // it must be left.
    openBook(madeBook(Two), 5, 0);
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs->shown.isEmpty(); }, 3000));
    EXPECT_EQ(messages(),
              QStringList{u"Speech is not available. / The speech service (speech-dispatcher) did "
                          u"not begin speaking within 0.4 seconds. Check that it has a working "
                          u"audio output."_s});
    // Nothing of ours is left to start speaking later.
    EXPECT_TRUE(waitUntil(
        [&] { return fake.commands().contains(u"CANCEL self"_s, Qt::CaseInsensitive); }, 1000))
        << fake.commands().join(u'|').toStdString();
    // Abandoned as Stop leaves it: where this reading began.
    EXPECT_EQ(w->bookField()->selStart(), 5);
}

TEST_F(SpeechServiceTest, ReadToMeNeverWaitsForAServerThatDoesNotAnswer) {
    fake.setBehaviour(FakeSsipServer::Behaviour::Silent);
    openBook(madeBook(Two));
    child<QPushButton>(w, "MySpeak")->click();
    // Back from the click while the server has not said a word: the window
    // is reading, and nothing has been decided yet.
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_TRUE(child<QPushButton>(w, "MyStop")->isEnabled());
    EXPECT_TRUE(w->readAloud().isReading());
    ASSERT_TRUE(waitUntil([&] { return !dialogs->shown.isEmpty(); }, 4000));
    EXPECT_EQ(messages(), QStringList{u"Speech is not available. / The speech service "
                                      u"(speech-dispatcher) did not answer within 1.5 seconds."_s});
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    // The failure to answer does not make the service try again on a new connection.
    EXPECT_EQ(fake.connections(), 1);
}

// The program as it runs: its own connection, to the server SPEECHD_ADDRESS
// names, made with the window's synthesizer. A server that stops answering
// never holds up the end of the program.
TEST_F(SpeechServiceTest, TheProgramEndsAtOnceWhenTheServerHangs) {
    fake.setBehaviour(FakeSsipServer::Behaviour::Silent);
    // The previous value is kept and put back at the end.
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    qputenv("SPEECHD_ADDRESS", fake.address().toUtf8());
    QElapsedTimer ending;
    {
        // The App lives inside this block, so its destruction falls within the timed span.
        App app;
        app.surroundings().system = surroundings->system;
        app.start();
        // The window's synthesizer connects at once, and the server takes
        // the connection but never answers.
        ASSERT_TRUE(waitUntil([&] { return fake.connections() == 1; }, 3000));
        ending.start();
        app.mainWindow()->close();
    }
    // Closing and destroying the App must take under 3.5 s while the server still holds the
    // connection unanswered.
    EXPECT_LT(ending.elapsed(), 3500) << "the end waited for the speech server";
    qputenv("SPEECHD_ADDRESS", address);
}

TEST_F(SpeechServiceTest, StopCancelsOurSpeechButNotAnotherProgramsSpeech) {
    fake.setSpeakMs(60000);
    // Another program (a screen reader) is speaking.
    QLocalSocket other;
    // The socket path is the fake's address without its "unix_socket:" prefix.
    other.connectToServer(fake.address().mid(qsizetype(strlen("unix_socket:"))));
    ASSERT_TRUE(other.waitForConnected(2000));
    // Speaks as another client, named like a screen reader, so the fake counts one begun speech
    // before ours.
    other.write("SET SELF CLIENT_NAME \"user:orca:main\"\r\nSPEAK\r\nSomething else.\r\n.\r\n");
    ASSERT_TRUE(waitUntil([&] { return fake.begun() == 1; }, 2000));

    openBook(madeBook(Two));
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil([&] { return fake.begun() == 2; }, 2000));
    child<QPushButton>(w, "MyStop")->click();
    ASSERT_TRUE(waitUntil([&] { return fake.cancelled() > 0; }, 2000));
    waitUntil([] { return false; }, 200);
    // The 200 ms after the first cancel show that only one cancel was sent.
    EXPECT_EQ(fake.cancelled(), 1);
    EXPECT_FALSE(other.readAll().contains("703")) << "the other program's speech was cancelled";
    EXPECT_FALSE(w->readAloud().isReading());
    EXPECT_TRUE(dialogs->shown.isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(SpeechServiceTest, TheSentenceBeingSpokenIsHighlighted) {
    // Each sentence is highlighted in turn while the paragraph is spoken.
    fake.setSpeakMs(1500); // three marks, 500 ms apart
    openBook(madeBook(Two), paragraphStart(Two, 1), 0);
    const int at = paragraphStart(Two, 1);
    const QString text = w->bookField()->text();
    const QString description = w->bookField()->accessibleDescription();
    child<QPushButton>(w, "MySpeak")->click();

    const QStringList sentences{u"One sentence first."_s, u"Then a second one & more."_s,
                                u"The third ends it."_s};
    for (const QString& sentence : sentences) {
        // Searched from the second paragraph's start, so text in the first paragraph cannot match.
        const int start = int(text.indexOf(sentence, at));
        const std::pair expected{start, start + int(sentence.size())};
        EXPECT_TRUE(waitUntil([&] { return highlighted() == expected; }, 2000))
            << "never highlighted: " << sentence.toStdString() << "; highlighted "
            << highlighted().first << "-" << highlighted().second;
        // Neither the insertion point nor the selection moves.
        EXPECT_EQ(w->bookField()->selStart(), at);
        EXPECT_EQ(w->bookField()->selLength(), 0);
        // While a sentence is highlighted, the field's accessible description is the sentence
        // description; after the end it is the one it had before.
        EXPECT_EQ(w->bookField()->accessibleDescription(), speech::sentenceDescription());
    }
    // Sent escaped.
    ASSERT_FALSE(fake.texts().isEmpty());
    // The last text sent is the second paragraph's SSML, with the ampersand escaped.
    EXPECT_TRUE(fake.texts().last().contains(u"second one &amp; more."_s));
    ASSERT_TRUE(waitUntil([&] { return !child<QPushButton>(w, "MyStop")->isEnabled(); }, 3000));
    EXPECT_EQ(highlighted(), (std::pair{-1, -1})) << "the highlight stayed after the end";
    EXPECT_EQ(w->bookField()->accessibleDescription(), description);
}

TEST_F(SpeechServiceTest, WithoutMarksTheBookIsReadAsBefore) {
    fake.setSendsMarks(false);
    fake.setSpeakMs(100);
    openBook(madeBook(Two));
    bool everHighlighted = false;
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Sampled at every poll, so a highlight that showed only briefly still counts.
            everHighlighted |= highlighted().first >= 0;
            return !child<QPushButton>(w, "MyStop")->isEnabled();
        },
        5000));
    EXPECT_FALSE(everHighlighted);
    // Without marks both paragraphs are still spoken to their end, with no message.
    EXPECT_EQ(fake.ended(), 2);
    EXPECT_TRUE(dialogs->shown.isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(SpeechServiceTest, StopTakesTheHighlightAway) {
    fake.setSpeakMs(60000);
    openBook(madeBook(Two), paragraphStart(Two, 1), 0);
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(waitUntil([&] { return highlighted().first >= 0; }, 2000));
    child<QPushButton>(w, "MyStop")->click();
    // Checked right after the click, with no event loop run, so Stop removes the highlight at
    // once.
    EXPECT_EQ(highlighted(), (std::pair{-1, -1}));
    EXPECT_EQ(w->bookField()->selStart(), paragraphStart(Two, 1))
        << "Stop goes back to where this reading began";
}

} // namespace
