#include "speech/speech_service.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <pthread.h>
#include <speech-dispatcher/libspeechd.h>
#include <vector>

namespace speech {

namespace {

// How often a connection with our speech outstanding is asked whether the
// server is still there. The library notices a server that went away only
// when it is next used, and reports nothing by itself.
constexpr int LivenessMs = 250;

// Events of messages nobody claimed (yet) are dropped beyond this many.
constexpr size_t KeptEarlyEvents = 64;

QString serviceSays(const char* what) {
    return QStringLiteral("The speech service (speech-dispatcher) ") + QString::fromUtf8(what);
}

QString seconds(int ms) {
    return QString::number(ms / 1000.0);
}

// The library calls back on its own thread with nothing but the message id:
// the routes say which service and request a message of ours belongs to.
struct Event {
    SPDNotificationType type;
    QString mark;
};
struct Route {
    SpeechService* service;
    int request;
    quint64 connection; // the serial of the connection the message went on
};
struct Routes {
    std::mutex mutex;
    std::map<size_t, Route> byMessage;
    // Events that came before spd_say returned the message's id.
    std::map<size_t, std::vector<Event>> early;
};
Routes& routes() {
    // Never destroyed: a service left alive at the end (see shutDown) may
    // still be called back while the program's static objects are torn down.
    static Routes* const instance = new Routes;
    return *instance;
}

} // namespace

// The connection itself, on the service's thread. Only that thread calls
// into the library, so a call that waits for the server blocks nobody else.
class SpeechLink : public QObject {
public:
    SpeechLink(SpeechService* service, const QString& address)
        : service_(service), address_(address.toUtf8()) {}

    void open() {
        QString why;
        ensureOpen(&why);
    }

    void say(int request, const QByteArray& text, bool ssml) {
        QString why;
        // A connection whose server went away fails the first message: the
        // second try opens a new one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (request <= service_->givenUp_.load()) return;
            if (!ensureOpen(&why)) {
                report(request, why);
                return;
            }
            if (ssml_ != int(ssml) &&
                spd_set_data_mode(conn_, ssml ? SPD_DATA_SSML : SPD_DATA_TEXT) != 0) {
                lost();
                continue;
            }
            ssml_ = int(ssml);
            const int id = spd_say(conn_, SPD_TEXT, text.constData());
            if (id >= 0) {
                route(size_t(id), request);
                // Watched only while something of ours is out: an idle
                // program does not wake four times a second.
                liveness_->start();
                QMetaObject::invokeMethod(
                    service_, [s = service_, request] { s->onQueued(request); },
                    Qt::QueuedConnection);
                return;
            }
            lost();
        }
        report(request, serviceSays("did not accept the text."));
    }

    void cancel() {
        // Never connects for this: with no connection nothing of ours speaks.
        if (conn_) spd_cancel(conn_);
    }

    void close() {
        if (!conn_) return;
        spd_cancel(conn_);
        drop();
    }

private:
    bool ensureOpen(QString* why) {
        if (conn_) return true;
        char* error = nullptr;
        SPDConnectionAddress address{};
        const bool own = address_.startsWith("unix_socket:");
        if (own) {
            address.method = SPD_METHOD_UNIX_SOCKET;
            address.unix_socket_name = address_.data() + qstrlen("unix_socket:");
        }
        // Our own address is a server somebody started on purpose: nothing
        // is started in its place.
        conn_ = spd_open2("parlavox", "reader", nullptr, SPD_MODE_THREADED,
                          own ? &address : nullptr, own ? 0 : 1, &error);
        const QString detail = error ? QString::fromUtf8(error).trimmed() : QString();
        std::free(error);
        if (!conn_) {
            *why = serviceSays("could not be reached.");
            if (!detail.isEmpty()) *why += QLatin1Char(' ') + detail;
            return false;
        }
        ++serial_;
        ssml_ = -1;
        conn_->callback_begin = onEvent;
        conn_->callback_end = onEvent;
        conn_->callback_cancel = onEvent;
        conn_->callback_im = onMark;
        for (SPDNotification n : {SPD_BEGIN, SPD_END, SPD_CANCEL, SPD_INDEX_MARKS})
            spd_set_notification_on(conn_, n);
        if (!liveness_) {
            liveness_ = new QTimer(this);
            liveness_->setInterval(LivenessMs);
            connect(liveness_, &QTimer::timeout, this, [this] { checkAlive(); });
        }
        return true;
    }

    void checkAlive() {
        if (!conn_) return;
        {
            std::lock_guard lock(routes().mutex);
            const auto& byMessage = routes().byMessage;
            const bool outstanding =
                std::any_of(byMessage.begin(), byMessage.end(), [&](const auto& m) {
                    return m.second.connection == serial_ && m.second.service == service_;
                });
            if (!outstanding) {
                liveness_->stop();
                return;
            }
        }
        // A harmless command: it fails at once on a connection whose server
        // has gone.
        if (spd_set_notification_on(conn_, SPD_BEGIN) != 0) lost();
    }

    // The server went away: what it had of ours will never be spoken.
    void lost() {
        const quint64 serial = serial_;
        drop();
        std::vector<int> cutOff;
        {
            std::lock_guard lock(routes().mutex);
            auto& byMessage = routes().byMessage;
            for (auto it = byMessage.begin(); it != byMessage.end();) {
                if (it->second.service == service_ && it->second.connection == serial) {
                    cutOff.push_back(it->second.request);
                    it = byMessage.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (int request : cutOff)
            report(request, serviceSays("stopped: the connection to it was lost."));
    }

    void drop() {
        if (liveness_) liveness_->stop();
        spd_close(conn_);
        conn_ = nullptr;
    }

    void route(size_t id, int request) {
        std::lock_guard lock(routes().mutex);
        Routes& r = routes();
        const Route route{service_, request, serial_};
        r.byMessage[id] = route;
        const auto early = r.early.find(id);
        if (early == r.early.end()) return;
        for (const Event& e : early->second)
            deliver(id, route, e);
        r.early.erase(early);
    }

    void report(int request, const QString& why) {
        QMetaObject::invokeMethod(
            service_, [s = service_, request, why] { s->onFailed(request, why); },
            Qt::QueuedConnection);
    }

    static void onEvent(size_t id, size_t, SPDNotificationType type) { take(id, {type, {}}); }
    static void onMark(size_t id, size_t, SPDNotificationType type, char* mark) {
        take(id, {type, QString::fromUtf8(mark)});
    }

    // On the library's thread.
    static void take(size_t id, const Event& e) {
        std::lock_guard lock(routes().mutex);
        Routes& r = routes();
        const auto it = r.byMessage.find(id);
        if (it == r.byMessage.end()) {
            if (r.early.size() >= KeptEarlyEvents) r.early.erase(r.early.begin());
            r.early[id].push_back(e);
            return;
        }
        deliver(id, it->second, e);
    }

    // Needs routes().mutex: a service takes its routes away under it before
    // it is destroyed, so the service is alive while something is posted to it.
    static void deliver(size_t id, const Route& route, const Event& e) {
        SpeechService* s = route.service;
        const int request = route.request;
        switch (e.type) {
        case SPD_EVENT_BEGIN:
            QMetaObject::invokeMethod(
                s, [s, request] { s->onBegan(request); }, Qt::QueuedConnection);
            break;
        case SPD_EVENT_INDEX_MARK:
            QMetaObject::invokeMethod(
                s, [s, request, mark = e.mark] { s->onMarked(request, mark); },
                Qt::QueuedConnection);
            break;
        case SPD_EVENT_END:
        case SPD_EVENT_CANCEL:
            QMetaObject::invokeMethod(
                s, [s, request] { s->onEnded(request); }, Qt::QueuedConnection);
            routes().byMessage.erase(id);
            break;
        default:
            break;
        }
    }

    SpeechService* const service_;
    QByteArray address_;
    SPDConnection* conn_ = nullptr;
    quint64 serial_ = 0;
    int ssml_ = -1; // the connection's data mode: -1 not yet set
    QTimer* liveness_ = nullptr;
};

SpeechService::SpeechService(const QString& address, QObject* parent) : QObject(parent) {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("speech"));
    link_ = new SpeechLink(this, address);
    link_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::started, link_, [] {
        // A server that went away makes the library write to a closed
        // socket: that is an error to handle, not a reason to end the
        // program. The library's own thread, started from this one, inherits
        // the mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    });
    thread_->start();
    watchdog_.setInterval(100);
    QObject::connect(&watchdog_, &QTimer::timeout, this, &SpeechService::checkTimeouts);
}

SpeechService::~SpeechService() {
    shutDown();
    thread_->wait();
    delete link_;
    delete thread_;
    std::lock_guard lock(routes().mutex);
    std::erase_if(routes().byMessage, [this](const auto& m) { return m.second.service == this; });
}

void SpeechService::warmUp() {
    QMetaObject::invokeMethod(
        link_, [l = link_] { l->open(); }, Qt::QueuedConnection);
}

int SpeechService::say(const QString& text, bool ssml) {
    const int request = ++nextRequest_;
    Pending p;
    p.since.start();
    pending_.insert(request, p);
    if (!watchdog_.isActive()) watchdog_.start();
    QMetaObject::invokeMethod(
        link_, [l = link_, request, utf8 = text.toUtf8(), ssml] { l->say(request, utf8, ssml); },
        Qt::QueuedConnection);
    return request;
}

void SpeechService::cancel() {
    QMetaObject::invokeMethod(
        link_, [l = link_] { l->cancel(); }, Qt::QueuedConnection);
}

bool SpeechService::shutDown() {
    if (!thread_->isRunning()) return true;
    // After whatever was asked of the link before.
    QMetaObject::invokeMethod(
        link_,
        [l = link_] {
            l->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    return thread_->wait(2000);
}

void SpeechService::close(std::unique_ptr<SpeechService> service) {
    if (!service || service->shutDown()) return;
    // Never destroyed, and reachable to the end, as a service still inside
    // the library must be.
    static auto* const leftAlive = new std::vector<std::unique_ptr<SpeechService>>;
    leftAlive->push_back(std::move(service));
}

void SpeechService::setTimeouts(int beginMs, int answerMs) {
    beginMs_ = beginMs;
    answerMs_ = answerMs;
}

void SpeechService::onQueued(int request) {
    const auto it = pending_.find(request);
    if (it == pending_.end()) {
        // Given up on while the server took its time: it must not speak now.
        cancel();
        return;
    }
    it->queued = true;
    it->since.restart();
}

void SpeechService::onBegan(int request) {
    const auto it = pending_.find(request);
    if (it == pending_.end()) return;
    it->begun = true;
    emit began(request);
}

void SpeechService::onEnded(int request) {
    if (pending_.remove(request)) emit ended(request);
}

void SpeechService::onMarked(int request, const QString& mark) {
    if (pending_.contains(request)) emit marked(request, mark);
}

void SpeechService::onFailed(int request, const QString& why) {
    if (pending_.remove(request)) emit failed(request, why);
}

void SpeechService::checkTimeouts() {
    const auto requests = pending_.keys();
    for (int request : requests) {
        const Pending p = pending_.value(request);
        if (!p.queued && p.since.hasExpired(answerMs_)) {
            givenUp_ = std::max(givenUp_.load(), request);
            onFailed(request,
                     serviceSays("did not answer within %1 seconds.").arg(seconds(answerMs_)));
        } else if (p.queued && !p.begun && p.since.hasExpired(beginMs_)) {
            cancel();
            onFailed(request, serviceSays("did not begin speaking within %1 seconds. Check that it "
                                          "has a working audio output.")
                                  .arg(seconds(beginMs_)));
        }
    }
    if (pending_.isEmpty()) watchdog_.stop();
}

} // namespace speech
