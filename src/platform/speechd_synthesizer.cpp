#include "platform/speech_synthesizer.h"
#include "platform/speechd_connection.h"

#include <QElapsedTimer>

namespace platform {

namespace {

// speech-dispatcher begins a message within milliseconds when it has an
// audio output; a message still not begun after this long never will be
// (no audio server, a broken output module).
constexpr qint64 BeginTimeoutMs = 5000;

class SpeechdSynthesizer : public SpeechSynthesizer {
public:
    bool startSpeakingString(const QString& Text) override {
        error_.clear();
        stopped_ = false;
        id_ = speechd::Connection::instance().say(Text.toUtf8(), &error_);
        if (id_ < 0) return false;
        sent_.start();
        return true;
    }

    // True from the return of startSpeakingString until the message's END or
    // CANCEL event, also in the moment before its BEGIN event arrives.
    bool isSpeaking() override {
        if (id_ < 0 || stopped_) return false;
        const auto progress = speechd::Connection::instance().progress(id_);
        if (progress.done) return false;
        if (!progress.begun && sent_.hasExpired(BeginTimeoutMs)) {
            error_ = QStringLiteral(
                         "The speech service (speech-dispatcher) did not begin speaking within %1 "
                         "seconds. Check that it has a working audio output.")
                         .arg(BeginTimeoutMs / 1000);
            stopSpeaking();
            return false;
        }
        return true;
    }

    void stopSpeaking() override {
        // The connection is shared, and a cancel ends all of our speech: a
        // message that has ended already is left to rest.
        auto& connection = speechd::Connection::instance();
        if (id_ >= 0 && !stopped_ && !connection.progress(id_).done) connection.cancel();
        stopped_ = true;
    }

    QString speechError() const override { return error_; }

private:
    int id_ = -1;
    bool stopped_ = false;
    QElapsedTimer sent_;
    QString error_;
};

} // namespace

std::unique_ptr<SpeechSynthesizer> createSystemSynthesizer() {
    speechd::Connection::instance().warmUp();
    return std::make_unique<SpeechdSynthesizer>();
}

} // namespace platform
