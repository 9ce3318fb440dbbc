#include "platform/speechd_connection.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform::speechd {

namespace {

// Long enough for the library to start the service on demand (autospawn),
// short enough that a dead service never freezes Read to Me for long.
constexpr auto ConnectWait = std::chrono::seconds(10);

// Events of messages older than this many ids are dropped: ours have long
// been replaced by then.
constexpr int KeptMessages = 64;

void onEvent(size_t msgId, size_t, SPDNotificationType type) {
    Connection::instance().noteEvent(static_cast<int>(msgId), type != SPD_EVENT_BEGIN);
}

void shutDownAtExit() {
    Connection::instance().shutDown();
}

} // namespace

Connection& Connection::instance() {
    // Never destroyed: the library's thread may deliver an event while the
    // program's static objects are being torn down.
    static Connection* const connection = [] {
        auto* c = new Connection;
        if (QCoreApplication::instance()) qAddPostRoutine(shutDownAtExit);
        return c;
    }();
    return *connection;
}

void Connection::warmUp() {
    std::lock_guard lock(connMutex_);
    startConnecting();
}

void Connection::startConnecting() {
    if (conn_ || connecting_ || shutDown_) return;
    connecting_ = true;
    std::thread([this] {
        char* error = nullptr;
        // No address: the library takes SPEECHD_ADDRESS or the user's
        // default socket, and starts the service when it is not running.
        SPDConnection* c =
            spd_open2("parlavox", "reader", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        QString why;
        if (c) {
            c->callback_begin = onEvent;
            c->callback_end = onEvent;
            c->callback_cancel = onEvent;
            spd_set_notification_on(c, SPD_BEGIN);
            spd_set_notification_on(c, SPD_END);
            spd_set_notification_on(c, SPD_CANCEL);
        } else {
            why = error ? QString::fromUtf8(error).trimmed() : QString();
        }
        std::free(error);
        std::lock_guard lock(connMutex_);
        if (c && shutDown_) {
            spd_close(c);
            c = nullptr;
        }
        conn_ = c;
        connectError_ = why;
        connecting_ = false;
        connectDone_.notify_all();
    }).detach();
}

SPDConnection* Connection::waitForConnection(std::unique_lock<std::mutex>& lock, QString* why) {
    startConnecting();
    if (!connectDone_.wait_for(lock, ConnectWait, [this] { return !connecting_; })) {
        *why = QStringLiteral(
                   "The speech service (speech-dispatcher) did not answer within %1 seconds.")
                   .arg(std::chrono::seconds(ConnectWait).count());
        return nullptr;
    }
    if (!conn_) {
        *why = QStringLiteral("The speech service (speech-dispatcher) could not be reached.");
        if (!connectError_.isEmpty()) *why += QLatin1Char(' ') + connectError_;
    }
    return conn_;
}

int Connection::say(const QByteArray& text, QString* why) {
    std::unique_lock lock(connMutex_);
    // A connection whose server went away fails the first message: the
    // second try opens a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SPDConnection* c = waitForConnection(lock, why);
        if (!c) return -1;
        const int id = spd_say(c, SPD_TEXT, text.constData());
        if (id >= 0) {
            std::lock_guard state(stateMutex_);
            progress_.erase(progress_.begin(), progress_.lower_bound(id - KeptMessages));
            lastMessage_ = id;
            return id;
        }
        spd_close(c);
        conn_ = nullptr;
    }
    *why = QStringLiteral("The speech service (speech-dispatcher) did not accept the text.");
    return -1;
}

void Connection::cancel() {
    std::lock_guard lock(connMutex_);
    if (conn_) spd_cancel(conn_);
}

int Connection::lastMessage() {
    std::lock_guard lock(stateMutex_);
    return lastMessage_;
}

Connection::Progress Connection::progress(int id) {
    std::lock_guard lock(stateMutex_);
    const auto it = progress_.find(id);
    return it == progress_.end() ? Progress{} : it->second;
}

void Connection::noteEvent(int id, bool ended) {
    std::lock_guard lock(stateMutex_);
    Progress& p = progress_[id];
    if (ended)
        p.done = true;
    else
        p.begun = true;
}

void Connection::shutDown() {
    std::lock_guard lock(connMutex_);
    shutDown_ = true;
    if (!conn_) return;
    spd_cancel(conn_);
    spd_close(conn_);
    conn_ = nullptr;
}

} // namespace platform::speechd
