#include "platform/speech_synthesizer.h"

// Placeholder until the speech-dispatcher synthesizer lands: says nothing.
namespace platform {

namespace {
class SilentSynthesizer : public SpeechSynthesizer {
public:
    bool startSpeakingString(const QString&) override { return false; }
    bool isSpeaking() override { return false; }
    void stopSpeaking() override {}
};
} // namespace

std::unique_ptr<SpeechSynthesizer> createSystemSynthesizer() {
    return std::make_unique<SilentSynthesizer>();
}

} // namespace platform
