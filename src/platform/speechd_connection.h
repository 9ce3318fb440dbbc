#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <speech-dispatcher/libspeechd.h>

namespace platform::speechd {

// The program's one connection to speech-dispatcher. Every synthesizer
// object shares it: the engine makes a new synthesizer for every stretch,
// and a connection each time would cost a round of the protocol's set-up and
// leave the server with a trail of clients.
//
// The library reports the BEGIN, END and CANCEL events of our messages on its
// own thread; they are kept here under a lock for the user-interface thread
// to poll.
class Connection {
public:
    static Connection& instance();

    // Starts connecting in the background when not connected, so that start-up
    // never waits for the service and the first Read to Me finds it open.
    void warmUp();
    // Queues text (UTF-8) as one message of ours; returns its id, or -1 with
    // *why saying what went wrong.
    int say(const QByteArray& text, QString* why);
    // Cancels our own messages; another program's speech (a screen reader's)
    // is left alone.
    void cancel();

    // The id of the message say() queued last, or -1.
    int lastMessage();

    struct Progress {
        bool begun = false;
        bool done = false; // ended or cancelled
    };
    Progress progress(int id);

    // Cancels our speech and closes the connection as the program ends.
    void shutDown();

    // Records a BEGIN event (ended false) or an END or CANCEL event (ended
    // true) of one of our messages; called on the library's thread.
    void noteEvent(int id, bool ended);

private:
    Connection() = default;
    void startConnecting(); // needs connMutex_
    SPDConnection* waitForConnection(std::unique_lock<std::mutex>& lock, QString* why);

    // connMutex_ guards the connection and serialises calls into the library;
    // stateMutex_ guards the message events. The library's thread only ever
    // takes stateMutex_, and no library call is made while holding it, so a
    // call that waits for the library's thread cannot deadlock with an event.
    std::mutex connMutex_;
    std::condition_variable connectDone_;
    SPDConnection* conn_ = nullptr;
    bool connecting_ = false;
    bool shutDown_ = false;
    QString connectError_;

    std::mutex stateMutex_;
    std::map<int, Progress> progress_;
    int lastMessage_ = -1;
};

} // namespace platform::speechd
