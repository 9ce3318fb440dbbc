#include "speech/speech_markup.h"
#include "speech/speech_service.h"
#include "speech/speech_synthesizer.h"

#include <memory>

namespace speech {

namespace {

// One text spoken through the speech service. It never waits: what becomes
// of the text arrives as the service's signals, and isSpeaking only reports
// what has arrived.
class SpeechdSynthesizer : public SpeechSynthesizer {
public:
    explicit SpeechdSynthesizer(SpeechService& service) : service_(service) {
        QObject* c = context_.get();
        QObject::connect(&service, &SpeechService::ended, c, [this](int r) {
            if (r == request_) done_ = true;
        });
        QObject::connect(&service, &SpeechService::failed, c, [this](int r, const QString& why) {
            if (r != request_) return;
            done_ = true;
            error_ = why;
        });
        QObject::connect(&service, &SpeechService::marked, c,
                         [this](int r, const QString& mark) { reached(r, mark); });
    }

    // Hands the text over and returns at once; a service that cannot be
    // reached shows up as speech that ended with an error.
    bool startSpeakingString(const QString& Text) override {
        error_.clear();
        stopped_ = false;
        done_ = false;
        markup_ = markUpSentences(Text);
        request_ = service_.say(markup_.ssml, true);
        return true;
    }

    // True from startSpeakingString until the text has been spoken, stopped
    // or given up, also in the moment before speech begins.
    bool isSpeaking() override { return request_ > 0 && !stopped_ && !done_; }

    void stopSpeaking() override {
        // A cancel ends all of our speech: a text that has ended already is
        // left to rest.
        if (isSpeaking()) service_.cancel();
        stopped_ = true;
    }

    QString speechError() const override { return error_; }

    void setSentenceHandler(SentenceHandler handler) override { onSentence_ = std::move(handler); }

private:
    void reached(int request, const QString& mark) {
        if (request != request_ || !isSpeaking() || !onSentence_) return;
        bool ok = false;
        const int i = mark.toInt(&ok);
        if (!ok || i < 0 || i >= markup_.sentences.size()) return;
        onSentence_(markup_.sentences[i].start, markup_.sentences[i].length);
    }

    SpeechService& service_;
    // The signal connections end with the synthesizer.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    SpeechMarkup markup_;
    int request_ = 0;
    bool stopped_ = false;
    bool done_ = false;
    QString error_;
    SentenceHandler onSentence_;
};

} // namespace

std::unique_ptr<SpeechSynthesizer> createSpeechdSynthesizer(SpeechService& service) {
    return std::make_unique<SpeechdSynthesizer>(service);
}

std::unique_ptr<SpeechSynthesizer> createSystemSynthesizer() {
    SpeechService& service = SpeechService::instance();
    service.warmUp();
    return createSpeechdSynthesizer(service);
}

} // namespace speech
