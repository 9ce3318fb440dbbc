#pragma once

#include "base/module1.h"
#include "main_window/window1.h"
#include "navigation/reading_view.h"
#include "support/test_support.h"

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
        w->BookField->setText(text);
        for (QWidget* c :
             std::initializer_list<QWidget*>{w->MySpeak, w->PageGroupBox, w->PlaceGroupBox,
                                             w->BookMarkPlace, w->SearchGroupBox, w->Define})
            c->setEnabled(true);
        w->BookField->setSelection(insertionPoint, 0);
        w->readingView().setReadingPosition(curPos);
    }

    // The synthesizer ends the text it speaks.
    void endSpeech() { speech->speaking = false; }

    // The current stretch is spoken: the poll sees it, and the pause ends.
    void speakThrough() {
        endSpeech();
        w->SpeakingTimer_Action();
        firePause();
    }

    // The pause's single tick comes.
    void firePause() {
        ASSERT_TRUE(w->Pause->isActive()) << "the pause did not start";
        w->Pause->stop();
        w->Pause_Action();
    }

    // Which of the engine's timers run: SpeakingTimer, Pause, LastPara.
    std::vector<bool> timers() const {
        return {w->SpeakingTimer->isActive(), w->Pause->isActive(), w->LastPara->isActive()};
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& m : dialogs->shown)
            out << m.text + u" / "_s + m.secondaryText;
        return out;
    }
};

} // namespace speechtest
