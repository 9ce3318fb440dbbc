#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace speech {

// The system speech synthesizer as the read-aloud controller sees it: made
// without arguments with the user's own voice and settings, it starts
// speaking a text and returns at once, tells through its end handler when the
// text has been spoken, and stops. One synthesizer serves a whole reading,
// one text after another.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;
    // Hands the text over, in place of any text before it. False when it
    // could not be handed to the speech service; errorString() then says why.
    virtual bool speak(const QString& text) = 0;
    // True from speak() until the text has been spoken, stopped or given up.
    virtual bool isSpeaking() const = 0;
    // Ends our speech at once; no end handler is called for the text.
    virtual void stop() = 0;
    // Why speech is not available (the service cannot be reached, or it
    // never began the text it accepted); empty while all is well. Only
    // meaningful once speak() failed or the end handler was called.
    virtual QString errorString() const { return {}; }

    // Called on the user-interface thread when the latest text has been
    // spoken through, or given up on (errorString() then says why); never
    // for a text that was stopped or replaced by a later one.
    using EndHandler = std::function<void()>;
    virtual void setEndHandler(EndHandler handler) = 0;

    // Called on the user-interface thread as speech reaches each sentence of
    // the latest text (offsets into it), when the speech service can tell
    // where it is; never otherwise.
    using SentenceHandler = std::function<void(int start, int length)>;
    // The overrides take the handler by value and keep it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void setSentenceHandler(SentenceHandler) {}
};

// Makes the synthesizer a window reads aloud with: the program's speaks
// through its speech service; a test's is scripted.
using SynthesizerFactory = std::function<std::unique_ptr<SpeechSynthesizer>()>;

class SpeechService;
// A synthesizer speaking through the given service.
std::unique_ptr<SpeechSynthesizer> createSpeechdSynthesizer(SpeechService& service);

} // namespace speech
