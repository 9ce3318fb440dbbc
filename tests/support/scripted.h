#pragma once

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
    QStringList spoken;    // every text passed to startSpeakingString, in order
    bool speaking = false; // what isSpeaking answers for the latest text
    int stops = 0;
    int created = 0;
    // When set, speech is "not available": startSpeakingString fails, and a
    // text being spoken ends with this as its error.
    QString error;
    // The latest synthesizer's sentence handler: a test calls it to have
    // speech reach a sentence of the latest text.
    SpeechSynthesizer::SentenceHandler reachSentence;
};

// Speaks nothing, records everything, and is "speaking" for as long as the
// test says. Like the real one, a synthesizer that was never given a text is
// not speaking.
class ScriptedSynthesizer : public SpeechSynthesizer {
public:
    explicit ScriptedSynthesizer(std::shared_ptr<ScriptedSpeech> state)
        : state_(std::move(state)) {}
    bool startSpeakingString(const QString& Text) override {
        if (!state_->error.isEmpty()) return false;
        state_->spoken.append(Text);
        state_->speaking = true;
        started_ = true;
        return true;
    }
    bool isSpeaking() override { return started_ && state_->speaking; }
    void stopSpeaking() override {
        ++state_->stops;
        state_->speaking = false;
    }
    QString speechError() const override { return state_->error; }
    void setSentenceHandler(SentenceHandler handler) override {
        state_->reachSentence = std::move(handler);
    }

private:
    std::shared_ptr<ScriptedSpeech> state_;
    bool started_ = false;
};

// Installs a factory of scripted synthesizers sharing one state, and returns it.
std::shared_ptr<ScriptedSpeech> useScriptedSpeech();

} // namespace speech
