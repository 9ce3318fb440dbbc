#include "speech_fixture.h"

using namespace Qt::StringLiterals;

namespace {

using speechtest::madeBook;

class RealTimers : public speechtest::ReadAloudTest {};

// The reading on its own timer, with a scripted synthesizer that takes
// 150 ms over every text and then reports its end.
TEST_F(RealTimers, ReadEveryParagraphOnceWithAPauseBetween) {
    const QStringList paragraphs{QStringLiteral("First."), QStringLiteral("Second."),
                                 QStringLiteral("Third.")};
    openBook(madeBook(paragraphs));
    constexpr qint64 SpeakingMs = 150;

    QElapsedTimer clock;
    clock.start();
    QList<qint64> started, ended;
    auto synthesizerAt = [&] {
        if (speech->spoken.size() > started.size()) started << clock.elapsed();
        if (speech->speaking && clock.elapsed() - started.last() >= SpeakingMs) {
            ended << clock.elapsed();
            speech->end();
        }
    };
    auto finished = [&] {
        return phase() == Phase::Idle && !child<QPushButton>(w, "MyStop")->isEnabled();
    };

    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(speechtest::waitUntil(
        [&] {
            synthesizerAt();
            return finished();
        },
        5000))
        << "the reading did not end; spoken: " << speech->spoken.join(u'|').toStdString();

    // Nothing starts after the end, not even from a pause tick on its way.
    speechtest::waitUntil(
        [&] {
            synthesizerAt();
            return speech->spoken.size() > paragraphs.size();
        },
        700);

    QStringList expected;
    for (const QString& p : paragraphs)
        expected << p + u"\n"_s;
    EXPECT_EQ(speech->spoken, expected);
    ASSERT_EQ(started.size(), 3);
    ASSERT_EQ(ended.size(), 3);
    for (int i = 1; i < 3; ++i) {
        // 400 ms of pause from the end of the paragraph; the upper bound
        // leaves room for a busy machine.
        const qint64 gap = started[i] - ended[i - 1];
        EXPECT_GE(gap, 400) << "before paragraph " << i;
        EXPECT_LE(gap, 650) << "before paragraph " << i;
    }
    EXPECT_EQ(phase(), Phase::Idle);
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "GetBook")->isEnabled());
}

} // namespace
