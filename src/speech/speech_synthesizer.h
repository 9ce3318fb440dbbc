#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace speech {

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

} // namespace speech
