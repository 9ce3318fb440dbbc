#pragma once

#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "speech/read_aloud.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <initializer_list>

namespace speechtest {

using namespace Qt::StringLiterals;

// A made book: paragraphs separated by an empty line, two line feeds at the
// end.
inline QString madeBook(const QStringList& paragraphs) {
    return paragraphs.join(u"\n\n") + u"\n\n"_s;
}

// Offset of the first character of paragraph index in madeBook(paragraphs).
inline int paragraphStart(const QStringList& paragraphs, int index) {
    int at = 0;
    for (int i = 0; i < index; ++i)
        at += int(paragraphs[i].size()) + 2;
    return at;
}

// Runs the event loop (real timers and all) until done() is true, checking it
// every 2 ms, or until timeoutMs have passed; returns done().
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.hasExpired(timeoutMs)) loop.quit();
    });
    check.start();
    if (!done()) loop.exec();
    return done();
}

// A window with a book loaded and the controls a loaded book has.
class ReadAloudTest : public testsupport::MainWindowTest {
protected:
    void openBook(const QString& text, int insertionPoint = 0, int curPos = 0) {
        openWindow();
        w->show();
        w->bookField()->setText(text);
        w->setMode(WindowMode::BookOpen);
        w->bookField()->setSelection(insertionPoint, 0);
        w->readingView().setReadingPosition(curPos);
    }

    // The synthesizer says it has spoken the text it was given; a stretch
    // with nothing to say counts as spoken once the events waiting now have
    // been handled.
    void endSpeech() {
        speech->end();
        QCoreApplication::sendPostedEvents(&w->readAloud(), QEvent::MetaCall);
    }

    // The current stretch is spoken, and the pause after it ends.
    void speakThrough() {
        endSpeech();
        firePause();
    }

    // The pause between stretches, a timer of the read-aloud controller.
    QTimer* pauseTimer() const {
        auto* timer = w->findChild<QTimer*>(QStringLiteral("Pause"));
        EXPECT_NE(timer, nullptr) << "no pause timer";
        return timer;
    }

    // The pause's single tick comes.
    void firePause() {
        QTimer* pause = pauseTimer();
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(pause->isActive()) << "the pause did not start";
        pause->stop();
        QMetaObject::invokeMethod(pause, "timeout");
    }

    // Where the reading is.
    enum class Phase {
        Idle,         // not reading
        Speaking,     // a stretch is being spoken, another follows
        Pausing,      // between two stretches
        SpeakingLast, // the book's last stretch is being spoken
    };
    Phase phase() const {
        const speech::ReadAloud& r = w->readAloud();
        if (!r.isReading()) {
            EXPECT_FALSE(r.isPausing()) << "a pause runs with no reading";
            return Phase::Idle;
        }
        if (r.isPausing()) return Phase::Pausing;
        return r.isOnLastStretch() ? Phase::SpeakingLast : Phase::Speaking;
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& m : dialogs->shown)
            out << m.text + u" / "_s + m.secondaryText;
        return out;
    }
};

} // namespace speechtest
