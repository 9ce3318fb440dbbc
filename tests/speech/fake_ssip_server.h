#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

class QLocalServer;
class QLocalSocket;

namespace speechtest {

// A speech server that speaks just enough of speech-dispatcher's protocol
// (SSIP) for one client library, on a private Unix socket, on a thread of
// its own (the speech service's calls wait for its answers). It speaks
// nothing: a message "is spoken" for speakMs, with its BEGIN, index mark and
// END or CANCEL events.
class FakeSsipServer {
public:
    enum class Behaviour {
        Speak,          // BEGIN at once, marks spread over the message, END
        NeverBegin,     // takes the message, then nothing
        DropAfterBegin, // BEGIN, then the connection is closed
        Silent,         // accepts connections and answers nothing
    };

    FakeSsipServer();
    ~FakeSsipServer();

    // What to give SpeechService (and SPEECHD_ADDRESS): "unix_socket:<path>".
    QString address() const;

    // For messages that come from now on.
    void setBehaviour(Behaviour b) { behaviour_ = b; }
    void setSendsMarks(bool on) { marks_ = on; }
    void setSpeakMs(int ms) { speakMs_ = ms; }

    // Every command line received (data lines not included), in order.
    QStringList commands() const;
    // The texts of the messages received.
    QStringList texts() const;
    // Connections opened so far.
    int connections() const { return connections_; }
    // Messages whose BEGIN, END and CANCEL were sent.
    int begun() const { return begun_; }
    int ended() const { return ended_; }
    int cancelled() const { return cancelled_; }

    // Closes every connection, as a server that dies does; new ones are
    // taken as by a server started again.
    void dropAll();
    // Closes every connection and takes no more.
    void stop();

private:
    struct Session;
    friend struct Session;
    void accept();
    void note(QStringList FakeSsipServer::*list, const QString& line);

    QTemporaryDir dir_;
    QThread thread_;
    QLocalServer* server_ = nullptr; // lives on thread_
    QList<Session*> sessions_;       // touched on thread_ only
    mutable QMutex mutex_;
    QStringList commands_;
    QStringList texts_;
    std::atomic<Behaviour> behaviour_{Behaviour::Speak};
    std::atomic<bool> marks_{true};
    std::atomic<int> speakMs_{300};
    std::atomic<int> connections_{0};
    std::atomic<int> nextMessage_{1000};
    std::atomic<int> begun_{0};
    std::atomic<int> ended_{0};
    std::atomic<int> cancelled_{0};
};

} // namespace speechtest
