#pragma once

#include "speech/speech_synthesizer.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace book_field {
class BookTextField;
}
namespace navigation {
class ReadingView;
}

namespace speech {

// Reads the book aloud a stretch at a time, from the insertion point on. A
// stretch is handed to the synthesizer; when the synthesizer says it has been
// spoken, a short pause follows, and the next stretch starts where this one
// left off, with its line at the top of the view. One synthesizer serves the
// whole reading, and every reading of the window.
//
// The controller owns everything a reading needs between stretches: the
// synthesizer, where the next stretch starts, and whether the one being read
// is the book's last. The reading position and the view stay the reading
// view's; the controller moves them as the reading goes on.
class ReadAloud : public QObject {
    Q_OBJECT
public:
    // The silence between two stretches.
    static constexpr int PauseMs = 400;

    // Every reading speaks through synthesizer.
    ReadAloud(book_field::BookTextField& field, navigation::ReadingView& view,
              std::unique_ptr<SpeechSynthesizer> synthesizer, QObject* parent = nullptr);
    ~ReadAloud() override;

    // From Read to Me until Stop Reading, the end of the book or a failure.
    bool isReading() const { return reading_; }
    // The stretch being read is the book's last: when it has been spoken,
    // the reading ends.
    bool isOnLastStretch() const { return reading_ && lastStretch_; }
    // Between two stretches, waiting out the pause.
    bool isPausing() const { return pause_.isActive(); }
    // Where the stretch after the one being read starts.
    int nextStretchStart() const { return next_; }

    // Reads from the insertion point, which is this reading's place: the
    // reading position.
    void start();
    // Ends the reading at once: the insertion point and the reading position
    // go back to where the stretch being read began.
    void stop();

signals:
    // The book's last stretch has been spoken.
    void finished();
    // Speech is not available (why says so for the user); the reading has
    // been stopped as stop() leaves it.
    void failed(const QString& why);

private:
    // Hands the stretch at the insertion point to the synthesizer.
    void speakStretch();
    // The synthesizer is done with the stretch.
    void stretchSpoken();
    // The pause is over: the next stretch comes to the top and is spoken.
    void speakNextStretch();
    void fail(const QString& why);

    book_field::BookTextField& field_;
    navigation::ReadingView& view_;
    std::unique_ptr<SpeechSynthesizer> synthesizer_;
    QTimer pause_;
    bool reading_ = false;
    bool lastStretch_ = false;
    int next_ = 0;        // where the next stretch starts
    int nextTopLine_ = 0; // its line, once the field has numbered it
    // Counts the stretches, so that a line number asked for an earlier one
    // and arriving late is not taken for the next stretch's.
    quint64 stretchNumber_ = 0;
};

} // namespace speech
