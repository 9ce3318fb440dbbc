#include "base/module1.h"
#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "speech/sentence_highlight.h"
#include "speech/stretch.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <initializer_list>

namespace {

using Mode = Window1::TimerMode;

// Reading cannot go on without a speech service: the reading is put back as
// Stop Reading leaves it, and the user learns why, rather than the engine
// stepping silently through the book.
void abandonReading(Window1* w, const QString& why) {
    w->MyStop_Action();
    platform::MessageRequest box;
    box.text = QStringLiteral("Speech is not available.");
    box.secondaryText = why;
    box.icon = platform::Icon::Caution;
    platform::dialogs().ask(box);
}

// The synthesizer went quiet: true when that is because speech failed, in
// which case the reading has been abandoned.
bool speechFailed(Window1* w) {
    const QString why = Module1.Z->speechError();
    if (why.isEmpty()) return false;
    abandonReading(w, why);
    return true;
}

} // namespace

void Window1::SpeakAWhile() {
    try {
        speech::clearSentence(BookField);
        Module1.Z.reset();
        Module1.Z = speech::createSynthesizer();
        Module1.StopSpeakingFlag = false;
        readingView().setLastReadingPosition(readingView().readingPosition());
        readingView().setLastTopLine(readingView().topLine());

        const speech::Stretch stretch =
            speech::stretchAt(BookField->reader(), BookField->selStart());
        if (stretch.last) Module1.EndOfBookFlag = true;
        // The next stretch's line is needed only when this one has been
        // spoken: speech need not wait for the field to number its lines.
        BookField->withLineNumberOf(stretch.next, [](int line) { Module1.NextScrollPos = line; });
        Module1.NextCurPos = stretch.next;
        Module1.Z->setSentenceHandler([this, from = stretch.start](int start, int length) {
            speech::showSentence(BookField, from + start, length);
        });

        // Nothing to say counts as said at once: an empty message might
        // never get its end event.
        const QString words =
            BookField->textBetween(stretch.start, qsizetype(stretch.start) + stretch.length);
        if (!speech::isBlank(words) && !Module1.Z->startSpeakingString(words)) {
            const QString why = Module1.Z->speechError();
            abandonReading(this, why.isEmpty()
                                     ? QStringLiteral("The speech service did not accept the text.")
                                     : why);
            return;
        }

        setTimerMode(SpeakingTimer, Mode::Multiple);
        if (Module1.EndOfBookFlag) {
            setTimerMode(SpeakingTimer, Mode::Off);
            MyStop->setEnabled(true);
            setTimerMode(LastPara, Mode::Multiple);
        }
    } catch (const std::exception&) {
        // The reading stays as far as it got; Stop Reading ends it.
        update();
    }
}

void Window1::MySpeak_Action() {
    // The focus goes to Stop Reading before Read to Me greys out, so that it
    // never passes through another control on the way.
    MyStop->setEnabled(true);
    MyStop->setFocus(Qt::OtherFocusReason);
    MySpeak->setEnabled(false);
    for (QWidget* c :
         std::initializer_list<QWidget*>{PlaceGroupBox, SearchGroupBox, PageGroupBox, SelectBook,
                                         GetBook, MakeBook, Define, BookMarkPlace})
        c->setEnabled(false);
    Module1.StopSpeakingFlag = false;
    // Reading starts where the user looks: at the insertion point when its
    // line is on screen, else at the first paragraph on screen. That is this
    // reading's place from now on, to which Stop during the first stretch
    // returns; the view does not move for it.
    if (!BookField->showsLineOf(BookField->selStart()))
        navigation::placeCaret(*BookField, BookField->firstParagraphShown());
    readingView().setReadingPosition(BookField->selStart());
    SpeakAWhile();
}

void Window1::MyStop_Action() {
    if (!Module1.Z) return;
    Module1.StopSpeakingFlag = true;
    Module1.EndOfBookFlag = false;
    setTimerMode(SpeakingTimer, Mode::Off);
    Module1.Z->stopSpeaking();
    speech::clearSentence(BookField);
    readingView().setReadingPosition(readingView().lastReadingPosition());
    BookField->setSelection(readingView().readingPosition(), 0);

    MySpeak->setEnabled(true);
    MySpeak->setFocus(Qt::OtherFocusReason);
    MyStop->setEnabled(false);
    PlaceGroupBox->setEnabled(true);
    SearchGroupBox->setEnabled(true);
    PageGroupBox->setEnabled(true);
    SelectBook->setEnabled(true);
    GetBook->setEnabled(true);
    MakeBook->setEnabled(false);
    BookMarkPlace->setEnabled(true);
    Define->setEnabled(true);
    // A pending Pause tick is left to find StopSpeakingFlag set.
    setTimerMode(LastPara, Mode::Off);
    update();
}

void Window1::SpeakingTimer_Action() {
    // The last stretch is LastPara's to finish. The synthesizer can fall
    // silent between LastPara's tick and this one; starting the pause then
    // would begin a stretch after the end of the book.
    if (Module1.EndOfBookFlag) return;
    if (Module1.Z->isSpeaking()) return;
    setTimerMode(SpeakingTimer, Mode::Off);
    speech::clearSentence(BookField);
    if (speechFailed(this)) return;
    setTimerMode(Pause, Mode::Single);
}

void Window1::Pause_Action() {
    if (Module1.StopSpeakingFlag || Module1.EndOfBookFlag) return;
    BookField->settleLineNumbers();
    BookField->setSelection(Module1.NextCurPos, 0);
    readingView().setReadingPosition(Module1.NextCurPos);
    BookField->setScrollPosition(Module1.NextScrollPos);
    readingView().setTopLine(Module1.NextScrollPos);
    SpeakAWhile();
    // Also after the last stretch started; but not when speech failed and
    // the reading was abandoned.
    if (!Module1.StopSpeakingFlag) setTimerMode(SpeakingTimer, Mode::Multiple);
}

void Window1::LastPara_Action() {
    if (Module1.Z->isSpeaking()) return;
    setTimerMode(LastPara, Mode::Off);
    speech::clearSentence(BookField);
    if (speechFailed(this)) return;
    GetBook->setEnabled(true);
    MakeBook->setEnabled(false);
    SelectBook->setEnabled(true);
    MyStop->setEnabled(false);
    MySpeak->setEnabled(false);
    StartAtBeginning->setEnabled(true);
    PageGroupBox->setEnabled(true);
    Module1.EndOfBookFlag = false;
    setTimerMode(SpeakingTimer, Mode::Off);
    readingView().setTopLine(BookField->scrollPosition());
    PlaceGroupBox->setEnabled(true);
    SearchGroupBox->setEnabled(true);
    BookMarkPlace->setEnabled(true);
    Define->setEnabled(true);
}
