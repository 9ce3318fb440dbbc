#include "speech/speech_markup.h"
#include "speech/speech_service.h"
#include "speech/speech_synthesizer.h"

#include <memory>

namespace speech {

namespace {

// Texts spoken one after another through the speech service. It never
// waits: what becomes of a text arrives as the service's signals, and only
// the latest text's signals count.
class SpeechdSynthesizer : public SpeechSynthesizer {
public:
    explicit SpeechdSynthesizer(SpeechService& service) : service_(service) {
        QObject* c = context_.get();
        QObject::connect(&service, &SpeechService::ended, c, [this](int r) { ended(r, {}); });
        QObject::connect(&service, &SpeechService::failed, c,
                         [this](int r, const QString& why) { ended(r, why); });
        QObject::connect(&service, &SpeechService::marked, c,
                         [this](int r, const QString& mark) { reached(r, mark); });
    }

    // Hands the text over and returns at once; a service that cannot be
    // reached shows up as speech that ended with an error.
    bool speak(const QString& text) override {
        error_.clear();
        stopped_ = false;
        done_ = false;
        markup_ = markUpSentences(text);
        request_ = service_.say(markup_.ssml, true);
        return true;
    }

    // True from startSpeakingString until the text has been spoken, stopped
    // or given up, also in the moment before speech begins.
    bool isSpeaking() const override { return request_ > 0 && !stopped_ && !done_; }

    void stop() override {
        // A cancel ends all of our speech: a text that has ended already is
        // left to rest.
        if (isSpeaking()) service_.cancel();
        stopped_ = true;
    }

    QString errorString() const override { return error_; }

    void setEndHandler(EndHandler handler) override { onEnd_ = std::move(handler); }

    void setSentenceHandler(SentenceHandler handler) override { onSentence_ = std::move(handler); }

private:
    void ended(int request, const QString& why) {
        if (request != request_ || !isSpeaking()) return;
        done_ = true;
        error_ = why;
        if (onEnd_) onEnd_();
    }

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
    EndHandler onEnd_;
};

} // namespace

std::unique_ptr<SpeechSynthesizer> createSpeechdSynthesizer(SpeechService& service) {
    return std::make_unique<SpeechdSynthesizer>(service);
}

} // namespace speech
