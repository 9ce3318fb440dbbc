#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// The system speech synthesizer as the read-aloud engine sees it: made
// without arguments with the user's own voice and settings, it starts
// speaking a text and returns at once, tells whether it is still speaking,
// and stops.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;
    // False when the text could not be handed to the speech service;
    // speechError() then says why.
    virtual bool startSpeakingString(const QString& Text) = 0;
    virtual bool isSpeaking() = 0;
    virtual void stopSpeaking() = 0;
    // Why speech is not available (the service cannot be reached, or it
    // never began the text it accepted); empty while all is well. Only
    // meaningful once startSpeakingString failed or isSpeaking turned false.
    virtual QString speechError() const { return {}; }

    // Called on the user-interface thread as speech reaches each sentence of
    // the latest text (offsets into it), when the speech service can tell
    // where it is; never otherwise.
    using SentenceHandler = std::function<void(int start, int length)>;
    virtual void setSentenceHandler(SentenceHandler) {}
};

using SynthesizerFactory = std::function<std::unique_ptr<SpeechSynthesizer>()>;

// A new synthesizer from the installed factory (the system's by default).
std::unique_ptr<SpeechSynthesizer> createSynthesizer();
// Installs the factory createSynthesizer uses; an empty one puts the
// system's back.
void setSynthesizerFactory(SynthesizerFactory factory);
// The system's synthesizer (speech-dispatcher).
std::unique_ptr<SpeechSynthesizer> createSystemSynthesizer();
class SpeechService;
// A synthesizer speaking through the given service.
std::unique_ptr<SpeechSynthesizer> createSpeechdSynthesizer(SpeechService& service);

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

// A stand-in for tests: speaks nothing, records everything, and is
// "speaking" for as long as the test says. Like the real one, a synthesizer
// that was never given a text is not speaking.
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

} // namespace platform
