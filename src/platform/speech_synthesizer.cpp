/*
 * Decides where synthesizers come from: createSynthesizer uses the installed factory when one is
 * set and the system's otherwise, and useScriptedSpeech installs a factory whose synthesizers all
 * share the state it returns.
 */
#include "platform/speech_synthesizer.h"

namespace platform {

namespace {
SynthesizerFactory& factory() {
    static SynthesizerFactory instance;
    return instance;
}
} // namespace

std::unique_ptr<SpeechSynthesizer> createSynthesizer() {
    if (factory()) return factory()();
    return createSystemSynthesizer();
}

void setSynthesizerFactory(SynthesizerFactory replacement) { factory() = std::move(replacement); }

std::shared_ptr<ScriptedSpeech> useScriptedSpeech() {
    auto state = std::make_shared<ScriptedSpeech>();
    // The lambda holds the state by shared pointer, so it lives as long as this factory or the
    // caller's copy does.
    setSynthesizerFactory([state] {
        ++state->created;
        return std::make_unique<ScriptedSynthesizer>(state);
    });
    return state;
}

} // namespace platform
