#pragma once

#include "main_window/surroundings.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/print_dialog.h"
#include "speech/speech_synthesizer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

// Stand-ins for what a test cannot click or hear: they answer from a script
// and record what the program asked for. They live with the tests so the
// program itself carries none of them.
namespace platform {

// Records each box and answers from a queue; with the queue empty it answers
// with the box's default button.
class ScriptedDialogs : public Dialogs {
public:
    Button ask(const MessageRequest& request) override;
    QList<MessageRequest> shown;
    QList<Button> answers;
};

// Records each dialog's caption and answers from a queue of choices; with
// the queue empty it answers as a cancelled dialog does.
class ScriptedFileDialogs : public FileDialogs {
public:
    QStringList chooseTextFiles(QWidget* parent, const QString& caption) override;
    QStringList shown;
    QList<QStringList> choices;
};

// Records what would have been opened and how often the beep sounded.
// With opens false it acts as a desktop without a browser or mail program.
class ScriptedDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return opens;
    }
    void beep() override { ++beeps; }
    QList<QUrl> opened;
    int beeps = 0;
    bool opens = true;
};

// Counts the dialogs shown and either cancels or hands back a printer that
// writes a PDF file to outputFile, on US Letter paper with the given margins
// in points.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    std::unique_ptr<QPrinter> choosePrinter() override;
    QString outputFile;
    bool cancel = false;
    double marginPoints = 0;
    int resolution = 1200;
    int shown = 0;
};

} // namespace platform

namespace speech {

// What a scripted synthesizer shares with the test that drives it.
struct ScriptedSpeech {
    QStringList spoken;    // every text passed to speak(), in order
    bool speaking = false; // the latest text is being spoken
    int stops = 0;
    int created = 0;
    // When set, speech is "not available": speak() fails, and a text being
    // spoken ends with this as its error.
    QString error;
    // The latest synthesizer's handlers: a test calls reachSentence to have
    // speech reach a sentence of the latest text.
    SpeechSynthesizer::SentenceHandler reachSentence;
    SpeechSynthesizer::EndHandler endHandler;

    // The latest text has been spoken (or given up with error, when set):
    // the synthesizer reports its end, as the speech service's END does.
    // Nothing happens when no text is being spoken.
    void end() {
        if (!speaking) return;
        speaking = false;
        if (endHandler) endHandler();
    }
};

// Speaks nothing, records everything, and speaks each text until the test
// ends it. Like the real one, it reports the end of a text it was given,
// never of one that was stopped.
class ScriptedSynthesizer : public SpeechSynthesizer {
public:
    explicit ScriptedSynthesizer(std::shared_ptr<ScriptedSpeech> state)
        : state_(std::move(state)) {}
    bool speak(const QString& text) override {
        if (!state_->error.isEmpty()) return false;
        state_->spoken.append(text);
        state_->speaking = true;
        state_->endHandler = onEnd_;
        return true;
    }
    bool isSpeaking() const override { return state_->speaking; }
    void stop() override {
        ++state_->stops;
        state_->speaking = false;
    }
    QString errorString() const override { return state_->error; }
    void setEndHandler(EndHandler handler) override {
        onEnd_ = handler;
        state_->endHandler = std::move(handler);
    }
    void setSentenceHandler(SentenceHandler handler) override {
        state_->reachSentence = std::move(handler);
    }

private:
    std::shared_ptr<ScriptedSpeech> state_;
    EndHandler onEnd_;
};

// Makes scripted synthesizers sharing state.
SynthesizerFactory scriptedSynthesizers(std::shared_ptr<ScriptedSpeech> state);

} // namespace speech

namespace testsupport {

// The stand-ins for everything outside the program, and the surroundings
// that hold them, for a main window in which nothing waits for a click or
// speaks aloud: boxes answered from the dialogs' script, the desktop
// recorded, file and print dialogs cancelled unless a test queues a choice,
// speech scripted. Spelling, when asked for, is the real checker, with the
// user's (in a test, the temporary HOME's) word list. A test may put other
// stand-ins into surroundings at any time.
struct StandIns {
    enum class Spelling { None, UsersOwn };
    explicit StandIns(Spelling spelling = Spelling::UsersOwn);
    std::shared_ptr<platform::ScriptedDialogs> dialogs;
    std::shared_ptr<platform::ScriptedDesktop> desktop;
    std::shared_ptr<speech::ScriptedSpeech> speech;
    Surroundings surroundings;
};

} // namespace testsupport
