#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>

class QThread;

namespace speech {

class SpeechLink;

// The program's connection to speech-dispatcher (through libspeechd) as a
// service of the thread it lives on, the user-interface thread. say() and
// cancel() return at once: connecting and every call into the library happen
// on a thread of the service's own, so a slow or hung speech server never
// freezes the window. What becomes of a message comes back as signals,
// queued onto the service's thread.
class SpeechService : public QObject {
    Q_OBJECT
public:
    // address: where speech-dispatcher listens, spelled as SPEECHD_ADDRESS
    // spells it ("unix_socket:/path"); empty for the library's own choice
    // (SPEECHD_ADDRESS, else the user's socket, the server started on demand).
    explicit SpeechService(const QString& address = {}, QObject* parent = nullptr);
    ~SpeechService() override;

    // Starts connecting in the background, so that the first Read to Me
    // finds the connection open.
    void warmUp();
    // Queues text as one message of ours, as SSML when ssml is set. Returns
    // the request number that the signals about it carry.
    int say(const QString& text, bool ssml = false);
    // Stops our own speech; another program's (a screen reader's) goes on.
    void cancel();
    // Cancels our speech and closes the connection as the program ends,
    // waiting at most a moment for the server. False when the server did not
    // let go in that moment: the connection's thread is still inside the
    // library, and the service must then be left alive (see close()) rather
    // than destroyed, which would wait for it.
    bool shutDown();
    // Shuts service down and destroys it; one whose server does not let go
    // is left alive to the end of the program instead, so that its owner
    // never waits for a hung server.
    static void close(std::unique_ptr<SpeechService> service);

    // How long a message accepted by the server may wait for its BEGIN, and
    // how long connecting and handing a message over may take.
    void setTimeouts(int beginMs, int answerMs);

signals:
    void began(int request);
    // Spoken through, or cancelled.
    void ended(int request);
    // The request will never be spoken (or was cut off); why says so in
    // words for the user.
    void failed(int request, const QString& why);
    // Speech reached the SSML <mark/> of that name.
    void marked(int request, const QString& mark);

private:
    friend class SpeechLink;
    struct Pending {
        QElapsedTimer since; // since say(), then since the server took it
        bool queued = false;
        bool begun = false;
    };
    // Reports from the connection's thread.
    void onQueued(int request);
    void onBegan(int request);
    void onEnded(int request);
    void onMarked(int request, const QString& mark);
    void onFailed(int request, const QString& why);
    void checkTimeouts();

    QThread* thread_ = nullptr;
    SpeechLink* link_ = nullptr; // lives on thread_
    QHash<int, Pending> pending_;
    QTimer watchdog_;
    int nextRequest_ = 0;
    int beginMs_ = 5000;
    int answerMs_ = 10000;
    // Requests up to this one were given up: the link does not send them
    // when it comes to them late.
    std::atomic<int> givenUp_{0};
};

} // namespace speech
