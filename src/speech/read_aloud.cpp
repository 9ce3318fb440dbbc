/*
 * Reads the book aloud one stretch at a time. start() sets the reading flag and speaks the stretch
 * at the insertion point. The synthesizer's end handler calls stretchSpoken(), which either ends
 * the reading on the book's last stretch or starts the pause timer. The timer's timeout calls
 * speakNextStretch(), which moves the insertion point, the reading position and the view to the
 * next stretch and speaks it. Every handler checks reading_ first, so events arriving after stop()
 * or fail() are ignored.
 */
#include "speech/read_aloud.h"

#include "book_field/book_field.h"
#include "navigation/reading_view.h"
#include "speech/sentence_highlight.h"
#include "speech/stretch.h"

#include <QPointer>
#include <exception>

namespace speech {

ReadAloud::ReadAloud(book_field::BookTextField& field, navigation::ReadingView& view,
                     std::unique_ptr<SpeechSynthesizer> synthesizer, QObject* parent)
    : QObject(parent), field_(field), view_(view), synthesizer_(std::move(synthesizer)) {
    pause_.setObjectName(QStringLiteral("Pause"));
    pause_.setParent(this);
    pause_.setSingleShot(true);
    pause_.setInterval(PauseMs);
    pause_.setTimerType(Qt::PreciseTimer);
    // The single-shot pause is the only path from one spoken stretch to the next, so each spoken
    // stretch leads to exactly one pause.
    connect(&pause_, &QTimer::timeout, this, &ReadAloud::speakNextStretch);
    // The end handler is set once here, and this controller owns the synthesizer.
    synthesizer_->setEndHandler([this] { stretchSpoken(); });
}

ReadAloud::~ReadAloud() {
    if (synthesizer_->isSpeaking()) synthesizer_->stop();
}

void ReadAloud::start() {
    reading_ = true;
    speakStretch();
}

void ReadAloud::stop() {
    // Stopping when no reading is going does nothing.
    if (!reading_) return;
    reading_ = false;
    lastStretch_ = false;
    pause_.stop();
    synthesizer_->stop();
    clearSentence(&field_);
    // lastReadingPosition was recorded when the stretch being read began, so the reading position
    // and the insertion point return to that stretch's start.
    view_.setReadingPosition(view_.lastReadingPosition());
    field_.setSelection(view_.readingPosition(), 0);
}

void ReadAloud::speakStretch() {
    try {
        clearSentence(&field_);
        // These are the place and top line that stop() goes back to.
        view_.setLastReadingPosition(view_.readingPosition());
        view_.setLastTopLine(view_.topLine());

        const Stretch stretch = stretchAt(field_.reader(), field_.selStart());
        lastStretch_ = stretch.last;
        next_ = stretch.next;
        // The next stretch's line is needed only when this one has been
        // spoken: speech does not wait for the field to number its lines.
        const quint64 number = ++stretchNumber_;
        field_.withLineNumberOf(stretch.next, [self = QPointer(this), number](int line) {
            if (self && self->stretchNumber_ == number) self->nextTopLine_ = line;
        });
        // Sentence offsets arrive relative to the spoken words. Adding stretch.start maps them
        // into the field: with the stretch at 1200 and the sentence at 35, the highlight starts at
        // 1235.
        synthesizer_->setSentenceHandler([this, from = stretch.start](int start, int length) {
            showSentence(&field_, from + start, length);
        });

        // Nothing to say counts as said at once (an empty message might
        // never get its end event), after the events waiting now.
        const QString words =
            field_.textBetween(stretch.start, qsizetype(stretch.start) + stretch.length);
        // The queued call checks reading_ and the stretch number, so a stop or a newer stretch in
        // between drops it.
        if (isBlank(words)) {
            QMetaObject::invokeMethod(
                this,
                [this, number] {
                    if (reading_ && stretchNumber_ == number) stretchSpoken();
                },
                Qt::QueuedConnection);
            return;
        }
        if (!synthesizer_->speak(words)) {
            const QString why = synthesizer_->errorString();
            fail(why.isEmpty() ? QStringLiteral("The speech service did not accept the text.")
                               : why);
        }
    } catch (const std::exception&) {
        // The reading stays as far as it got; Stop Reading ends it.
        field_.update();
    }
}

void ReadAloud::stretchSpoken() {
    if (!reading_) return;
    clearSentence(&field_);
    // A non-empty error string at the end of a stretch counts as a failure, even though the
    // stretch was reported as ended.
    const QString why = synthesizer_->errorString();
    if (!why.isEmpty()) {
        fail(why);
        return;
    }
    // On the last stretch, the reading ends without a pause, and the view's top line takes the
    // field's scroll position.
    if (lastStretch_) {
        reading_ = false;
        lastStretch_ = false;
        view_.setTopLine(field_.scrollPosition());
        emit finished();
        return;
    }
    pause_.start();
}

void ReadAloud::speakNextStretch() {
    if (!reading_) return;
    field_.settleLineNumbers();
    field_.setSelection(next_, 0);
    view_.setReadingPosition(next_);
    field_.setScrollPosition(nextTopLine_);
    view_.setTopLine(nextTopLine_);
    speakStretch();
}

void ReadAloud::fail(const QString& why) {
    // Stopping first means that anyone receiving failed finds the reading already ended and the
    // insertion point back at the stretch's start.
    stop();
    emit failed(why);
}

} // namespace speech
