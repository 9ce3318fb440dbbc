#include "speech_fixture.h"

#include <QLocalSocket>
#include <QProcess>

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
    explicit Recorder(const QElapsedTimer& clock) : clock_(clock) {}
    ~Recorder() {
        parec_.kill();
        parec_.waitForFinished(2000);
    }

    bool start(QString* why) {
        QObject::connect(&parec_, &QProcess::readyReadStandardOutput, &parec_, [this] { take(); });
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=@DEFAULT_MONITOR@"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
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
        const QByteArray block = parec_.readAllStandardOutput();
        bytes_ += block.size();
        buffer_ += block;
        const qint64 now = clock_.elapsed();
        const qsizetype whole = buffer_.size() & ~qsizetype(1);
        int peak = 0;
        for (qsizetype i = 0; i < whole; i += 2) {
            const auto sample = qint16(quint8(buffer_[i]) | (quint8(buffer_[i + 1]) << 8));
            peak = std::max(peak, std::abs(int(sample)));
        }
        buffer_.remove(0, whole);
        if (peak > Loud) sound << now;
    }

    const QElapsedTimer& clock_;
    QProcess parec_;
    QByteArray buffer_;
    qint64 bytes_ = 0;
};

// Why the speech services cannot be used, or an empty string.
QString servicesMissing() {
    const QString address = qEnvironmentVariable("SPEECHD_ADDRESS");
    const QString prefix = QStringLiteral("unix_socket:");
    if (!address.startsWith(prefix))
        return QStringLiteral("SPEECHD_ADDRESS does not name a speech-dispatcher socket");
    // A socket left behind by a dead server would have the library start a
    // server of its own, which nothing would stop.
    QLocalSocket socket;
    socket.connectToServer(address.mid(prefix.size()));
    if (!socket.waitForConnected(2000)) return QStringLiteral("nothing answers on ") + address;
    socket.abort();
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return QStringLiteral("PULSE_SERVER is not set");
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!pactl.waitForFinished(3000) || pactl.exitCode() != 0)
        return QStringLiteral("the PulseAudio server does not answer");
    return {};
}

class RealSpeech : public speechtest::ReadAloudTest {
protected:
    void SetUp() override {
        ReadAloudTest::SetUp();
        platform::setSynthesizerFactory({});
    }
};

// speech-dispatcher with espeak-ng reads into a PulseAudio null sink: the
// sound is there while the book is read and gone soon after Stop.
TEST_F(RealSpeech, SoundWhileReadingAndSilenceSoonAfterStop) {
    const QString missing = servicesMissing();
    ASSERT_TRUE(missing.isEmpty())
        << "the speech services are not running (" << missing.toStdString()
        << "). scripts/test.sh starts them; by hand: scripts/services.sh start with "
           "PARLAVOX_SERVICES_DIR, PULSE_SERVER and SPEECHD_ADDRESS set as scripts/test.sh sets "
           "them.";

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
    const qint64 readAt = clock.elapsed();
    w->MySpeak_Action();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    const int second = paragraphStart(paragraphs, 1);
    const bool reachedSecond =
        waitUntil([&] { return Module1.CurPos == second || !dialogs->shown.isEmpty(); }, 20000);
    ASSERT_TRUE(reachedSecond && dialogs->shown.isEmpty())
        << "the second paragraph was never reached. " << messages().join(u'\n').toStdString();
    const qint64 secondAt = clock.elapsed();
    waitUntil([&] { return !recorder.sound.isEmpty() && recorder.sound.last() > secondAt + 300; },
              5000);
    ASSERT_TRUE(w->MyStop->isEnabled());

    const qint64 stopAt = clock.elapsed();
    w->MyStop_Action();
    waitUntil([] { return false; }, 1500);

    auto soundBetween = [&](qint64 from, qint64 to) {
        return std::any_of(recorder.sound.begin(), recorder.sound.end(),
                           [&](qint64 t) { return t > from && t < to; });
    };
    EXPECT_TRUE(soundBetween(readAt, secondAt)) << "no sound from the first paragraph";
    EXPECT_TRUE(soundBetween(secondAt, stopAt)) << "no sound from the second paragraph";
    ASSERT_FALSE(recorder.sound.isEmpty());
    EXPECT_LT(recorder.sound.last(), stopAt + 500) << "sound went on after Stop";
    EXPECT_EQ(w->BookField->selStart(), second);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
