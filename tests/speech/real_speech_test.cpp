/*
 * Checks reading aloud against a running speech-dispatcher and PulseAudio rather than a fake. A
 * Recorder captures the default sink's monitor through parec and timestamps each loud block on a
 * clock the test shares, so each test can set sound against the moments it clicked Read to Me or
 * Stop, or killed the server. servicesMissing and REQUIRE_SPEECH_SERVICES fail a test at its start
 * with a reason when the services are not there. The RealSpeech fixture speaks through an App's
 * synthesizer factory and, when a services directory is set, holds a lock file so test programs
 * sharing the services take turns. KilledSpeechServer kills the server by its pid file and
 * restarts it from its destructor if the test has not.
 */
#include "app/app.h"
#include "navigation/reading_view.h"
#include "speech/sentence_highlight.h"
#include "speech_fixture.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTextEdit>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

using speechtest::madeBook;
using speechtest::paragraphStart;
using speechtest::waitUntil;

// A sample louder than this is sound; the null sink's monitor gives exact
// silence otherwise.
constexpr int Loud = 500;

// Records the default sink's monitor and notes, by arrival time, every
// 20 ms block of sound.
class Recorder {
public:
    // Holds the clock by reference, so the clock must outlive the recorder; the tests declare it
    // first.
    explicit Recorder(const QElapsedTimer& clock) : clock_(clock) {}
    // Killed and reaped (up to 2 s) so parec never outlives the test.
    ~Recorder() {
        parec_.kill();
        parec_.waitForFinished(2000);
    }

    bool start(QString* why) {
        // Connected before start so no output is missed; the connection's context is parec_
        // itself, so it ends with the process.
        QObject::connect(&parec_, &QProcess::readyReadStandardOutput, &parec_, [this] { take(); });
        // Asks for 16 kHz mono 16-bit little-endian samples in 20 ms blocks: 320 samples, 640
        // bytes per block.
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=@DEFAULT_MONITOR@"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        // why is only written on failure; the caller prints it.
        if (!parec_.waitForStarted(3000)) {
            *why = QStringLiteral("parec did not start: ") + parec_.errorString();
            return false;
        }
        // The stream is up once the monitor's silence arrives.
        if (!waitUntil([this] { return bytes_ > 0; }, 3000)) {
            *why = QStringLiteral("parec recorded nothing: ") +
                   QString::fromLocal8Bit(parec_.readAllStandardError());
            return false;
        }
        return true;
    }

    // Arrival times (ms on the test's clock) of the blocks that held sound.
    QList<qint64> sound;

private:
    void take() {
        // Reads may split a sample; an odd byte stays in buffer_ for the next call.
        const QByteArray block = parec_.readAllStandardOutput();
        bytes_ += block.size();
        buffer_ += block;
        const qint64 now = clock_.elapsed();
        // Rounds down to whole samples: 641 bytes gives 640 (320 samples), and one byte is kept.
        const qsizetype whole = buffer_.size() & ~qsizetype(1);
        int peak = 0;
        for (qsizetype i = 0; i < whole; i += 2) {
            // Low byte first: bytes 0x34, 0x12 make 0x1234, 4660.
            const auto sample = qint16(quint8(buffer_[i]) | (quint8(buffer_[i + 1]) << 8));
            // Taken as int before abs, so -32768 does not overflow.
            peak = std::max(peak, std::abs(int(sample)));
        }
        buffer_.remove(0, whole);
        // One timestamp per read, at arrival, however many samples the read held.
        if (peak > Loud) sound << now;
    }

    const QElapsedTimer& clock_;
    QProcess parec_;
    QByteArray buffer_;
    // Counts silence too, so start() can tell the stream is flowing before anything is spoken.
    qint64 bytes_ = 0;
};

// Why the speech services cannot be used, or an empty string.
QString servicesMissing() {
    // Returns the first reason found; empty only when every check passes.
    const QString address = qEnvironmentVariable("SPEECHD_ADDRESS");
    const QString prefix = QStringLiteral("unix_socket:");
    if (!address.startsWith(prefix))
        return QStringLiteral("SPEECHD_ADDRESS does not name a speech-dispatcher socket");
    // A socket left behind by a dead server would have the library start a
    // server of its own, which nothing would stop.
    QLocalSocket socket;
    // Strips "unix_socket:" to leave the socket path.
    socket.connectToServer(address.mid(prefix.size()));
    if (!socket.waitForConnected(2000)) return QStringLiteral("nothing answers on ") + address;
    // Only probed: the connection is dropped at once.
    socket.abort();
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return QStringLiteral("PULSE_SERVER is not set");
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    // A timeout or a nonzero exit both count as no answer.
    if (!pactl.waitForFinished(3000) || pactl.exitCode() != 0)
        return QStringLiteral("the PulseAudio server does not answer");
    return {};
}

class RealSpeech : public speechtest::ReadAloudTest {
protected:
    void SetUp() override {
        // The base fixture runs first, so surroundings exists before its synthesizer factory is
        // replaced.
        ReadAloudTest::SetUp();
        // The window speaks as the program's does: through the application's
        // own connection to speech-dispatcher, made with the first
        // synthesizer and closed with the application.
        app = std::make_unique<App>();
        // The window then makes its synthesizer with the app's factory, not the fixture's.
        surroundings->makeSynthesizer = app->surroundings().makeSynthesizer;
        // One speech server and one recorded sink serve every test program:
        // the tests that use them (one kills the server) take turns.
        const QString dir = qEnvironmentVariable("PARLAVOX_SERVICES_DIR");
        if (!dir.isEmpty()) {
            turn = std::make_unique<QLockFile>(dir + u"/real-speech.lock"_s);
            turn->setStaleLockTime(0);
            // Waits up to 90 s for another test program to release the services.
            ASSERT_TRUE(turn->tryLock(90000)) << "another real-speech test kept the services";
        }
    }
    void TearDown() override {
        // The window goes first, then the app and its speech connection, and the lock last, so the
        // next program gets the services only after this one has let go.
        ReadAloudTest::TearDown();
        app.reset();
        turn.reset();
    }

    // Finds the extra selection painted in the sentence colour and returns its character range;
    // {-1, -1} when none is shown.
    std::pair<int, int> highlighted() const {
        for (const QTextEdit::ExtraSelection& s : w->bookField()->extraSelections())
            if (s.format.background().color() == speech::sentenceColour(w->bookField()->palette()))
                return {s.cursor.selectionStart(), s.cursor.selectionEnd()};
        return {-1, -1};
    }

    std::unique_ptr<App> app;
    std::unique_ptr<QLockFile> turn;
};

// Wrapped in do/while(false) so it acts as one statement; the ASSERT returns from the test body.
#define REQUIRE_SPEECH_SERVICES()                                                                  \
    do {                                                                                           \
        const QString missing = servicesMissing();                                                 \
        ASSERT_TRUE(missing.isEmpty())                                                             \
            << "the speech services are not running (" << missing.toStdString()                    \
            << "). scripts/test.sh starts them; by hand: scripts/services.sh start with "          \
               "PARLAVOX_SERVICES_DIR, PULSE_SERVER and SPEECHD_ADDRESS set as scripts/test.sh "   \
               "sets them.";                                                                       \
    } while (false)

// speech-dispatcher killed by the test, and brought back by it whatever
// becomes of the test, for the tests that run after it.
class KilledSpeechServer {
public:
    // Brings the server back even when an ASSERT ends the test after kill().
    ~KilledSpeechServer() {
        if (killed_) restart();
    }

    bool kill(QString* why) {
        const QString dir = qEnvironmentVariable("PARLAVOX_SERVICES_DIR");
        QFile pidFile(dir + u"/2-speech-dispatcher.pid"_s);
        if (!pidFile.open(QIODevice::ReadOnly)) {
            *why = u"no process id of speech-dispatcher in "_s + dir;
            return false;
        }
        // Unreadable content gives 0, which the check below rejects, as it does 1.
        const int pid = pidFile.readAll().trimmed().toInt();
        // SIGKILL leaves the server no chance to close its clients, as when it crashes.
        if (pid <= 1 || ::kill(pid, SIGKILL) != 0) {
            *why = u"speech-dispatcher (%1) could not be killed"_s.arg(pid);
            return false;
        }
        killed_ = true;
        return true;
    }

    bool restart() {
        // Cleared first, so the destructor does not try again even if this start fails.
        killed_ = false;
        const QString script = QDir::cleanPath(QStringLiteral(PARLAVOX_FIXTURES_DIR) +
                                               u"/../../../scripts/services.sh"_s);
        // Blocks until the script exits; success is exit code 0.
        return QProcess::execute(script, {u"start-speech"_s}) == 0;
    }

private:
    bool killed_ = false;
};

// speech-dispatcher with espeak-ng reads into a PulseAudio null sink: the
// sound is there while the book is read and gone soon after Stop.
TEST_F(RealSpeech, SoundWhileReadingAndSilenceSoonAfterStop) {
    REQUIRE_SPEECH_SERVICES();

    QElapsedTimer clock;
    clock.start();
    Recorder recorder(clock);
    QString why;
    ASSERT_TRUE(recorder.start(&why)) << why.toStdString();

    const QStringList paragraphs{
        QStringLiteral("Hello, this is the first paragraph."),
        QStringLiteral("And this is the second paragraph, which goes on for a good while, so "
                       "that there is time enough to stop it long before it comes to its end, "
                       "whatever the speed of the voice.")};
    openBook(madeBook(paragraphs));
    // Taken before the click, so every block from the first paragraph comes after it.
    const qint64 readAt = clock.elapsed();
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    const int second = paragraphStart(paragraphs, 1);
    // Ends early on a dialog, so the assertion below can report it instead of waiting the full 20
    // s.
    const bool reachedSecond = waitUntil(
        [&] { return w->readingView().readingPosition() == second || !dialogs->shown.isEmpty(); },
        20000);
    ASSERT_TRUE(reachedSecond && dialogs->shown.isEmpty())
        << "the second paragraph was never reached. " << messages().join(u'\n').toStdString();
    const qint64 secondAt = clock.elapsed();
    // Lets the second paragraph sound for over 300 ms before Stop; a timeout here is caught by the
    // checks below.
    waitUntil([&] { return !recorder.sound.isEmpty() && recorder.sound.last() > secondAt + 300; },
              5000);
    ASSERT_TRUE(child<QPushButton>(w, "MyStop")->isEnabled());

    const qint64 stopAt = clock.elapsed();
    child<QPushButton>(w, "MyStop")->click();
    // A predicate that is never true just waits 1.5 s for any sound still on its way.
    waitUntil([] { return false; }, 1500);

    auto soundBetween = [&](qint64 from, qint64 to) {
        return std::any_of(recorder.sound.begin(), recorder.sound.end(),
                           [&](qint64 t) { return t > from && t < to; });
    };
    EXPECT_TRUE(soundBetween(readAt, secondAt)) << "no sound from the first paragraph";
    EXPECT_TRUE(soundBetween(secondAt, stopAt)) << "no sound from the second paragraph";
    ASSERT_FALSE(recorder.sound.isEmpty());
    // The last loud block must arrive within 500 ms of Stop.
    EXPECT_LT(recorder.sound.last(), stopAt + 500) << "sound went on after Stop";
    EXPECT_EQ(w->bookField()->selStart(), second);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// For the kill test, where the blocks are checked against the kill and the restart times.
bool soundBetween(const Recorder& recorder, qint64 from, qint64 to) {
    return std::any_of(recorder.sound.begin(), recorder.sound.end(),
                       [&](qint64 t) { return t > from && t < to; });
}

// speech-dispatcher dies in the middle of a paragraph: the user is told
// within moments, the sound is gone, and once the server is back Read to Me
// reads again.
TEST_F(RealSpeech, ServerKilledMidParagraphGivesAMessageAndSilenceThenReadsAgain) {
    REQUIRE_SPEECH_SERVICES();
    QElapsedTimer clock;
    clock.start();
    Recorder recorder(clock);
    QString why;
    ASSERT_TRUE(recorder.start(&why)) << why.toStdString();

    const QStringList paragraphs{
        QStringLiteral("This paragraph goes on for a good while, so that there is time enough "
                       "to take the speech server away long before it comes to its end, "
                       "whatever the speed of the voice, and then some more words.")};
    openBook(madeBook(paragraphs));
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(
        waitUntil([&] { return !recorder.sound.isEmpty() || !dialogs->shown.isEmpty(); }, 10000));
    ASSERT_TRUE(dialogs->shown.isEmpty()) << messages().join(u'\n').toStdString();
    // Lets the voice run 300 ms so the kill lands mid-paragraph.
    waitUntil([] { return false; }, 300);

    KilledSpeechServer server;
    const qint64 killedAt = clock.elapsed();
    ASSERT_TRUE(server.kill(&why)) << why.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !dialogs->shown.isEmpty(); }, 2000))
        << "no message within 2 s of speech-dispatcher's death";
    EXPECT_EQ(dialogs->shown[0].text, u"Speech is not available."_s);
    EXPECT_FALSE(dialogs->shown[0].secondaryText.isEmpty());
    // The reading was still in its first paragraph, so the insertion point goes back to its start,
    // 0.
    EXPECT_EQ(w->bookField()->selStart(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    waitUntil([] { return false; }, 1000);
    // Blocks within 500 ms of the kill may be sound already on its way; any later is not allowed.
    EXPECT_FALSE(soundBetween(recorder, killedAt + 500, clock.elapsed()))
        << "sound went on after speech-dispatcher died";

    ASSERT_TRUE(server.restart()) << "speech-dispatcher did not start again";
    // Checked again, so a failure shows as a server that did not come back rather than as silence.
    ASSERT_TRUE(servicesMissing().isEmpty()) << servicesMissing().toStdString();
    const qint64 againAt = clock.elapsed();
    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_TRUE(waitUntil([&] { return soundBetween(recorder, againAt, clock.elapsed()); }, 10000))
        << "no sound from Read to Me after speech-dispatcher came back. "
        << messages().join(u'\n').toStdString();
    child<QPushButton>(w, "MyStop")->click();
    // Only the message from the kill: reading after the restart must show no new one.
    EXPECT_EQ(dialogs->shown.size(), 1u) << messages().join(u'\n').toStdString();
}

// The voice's index marks come back as it reads, and the highlight follows
// them sentence by sentence.
TEST_F(RealSpeech, TheHighlightFollowsTheSentencesSpoken) {
    REQUIRE_SPEECH_SERVICES();
    const QStringList sentences{u"Here is the first sentence."_s,
                                u"The second one follows it, a little longer."_s,
                                u"And a third one ends the paragraph."_s};
    const QString paragraph = sentences.join(u' ');
    openBook(madeBook({paragraph}));
    QList<std::pair<int, int>> seen;
    child<QPushButton>(w, "MySpeak")->click();
    // Polled until Stop is disabled or a dialog shows; each change of highlight is noted once, so
    // a sentence held across many polls counts once.
    waitUntil(
        [&] {
            const auto now = highlighted();
            if (now.first >= 0 && (seen.isEmpty() || seen.last() != now)) seen << now;
            return !child<QPushButton>(w, "MyStop")->isEnabled() || !dialogs->shown.isEmpty();
        },
        20000);
    ASSERT_TRUE(dialogs->shown.isEmpty()) << messages().join(u'\n').toStdString();
    QList<std::pair<int, int>> expected;
    // Each sentence's range in the paragraph: the first is [0, 27), and the second starts at 28,
    // after the joining space.
    for (const QString& s : sentences) {
        const int at = int(paragraph.indexOf(s));
        expected << std::pair{at, at + int(s.size())};
    }
    EXPECT_EQ(seen, expected);
    // Once the reading ends, no sentence stays highlighted.
    EXPECT_EQ(highlighted(), (std::pair{-1, -1}));
}

} // namespace
