/*
 * Uses the factory installed through setSynthesizerFactory when one is set, otherwise falls back
 * to createSystemSynthesizer().
 */
#include "speech/speech_synthesizer.h"

namespace speech {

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

void setSynthesizerFactory(SynthesizerFactory replacement) {
    factory() = std::move(replacement);
}

} // namespace speech
