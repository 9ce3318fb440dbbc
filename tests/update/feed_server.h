#pragma once

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace updatetest {

// A one-page HTTP server on 127.0.0.1 for the update check: answers every
// GET with the page set here, holds the answer back until release() (a
// server that never answers, as far as the client can tell), or sends a body
// without end.
class FeedServer : public QObject {
    Q_OBJECT
public:
    FeedServer();
    QString base() const;

    void serve(int status, const QByteArray& body);
    void holdAnswers() { hold_ = true; }
    void release();
    // From now on a page of spaces that never ends: without a Content-Length,
    // or announcing contentLength bytes. It gives up after EndlessLimit
    // bytes, which only a client that reads without limit gets to.
    void serveEndless(qint64 contentLength = -1);
    static constexpr qint64 EndlessLimit = 256LL * 1024 * 1024;
    // From now on the page set by serve(), one byte every intervalMs.
    void serveSlowly(int intervalMs) { slowMs_ = intervalMs; }

    QList<QByteArray> requestLines;
    qint64 endlessBytesSent = 0;
    bool endlessCutByClient = false;

private:
    void answer(QTcpSocket* socket);
    void feedEndless(QTcpSocket* socket);

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
    bool hold_ = false;
    bool endless_ = false;
    qint64 announced_ = -1;
    int slowMs_ = 0;
    QList<QPointer<QTcpSocket>> held_;
};

// A base address on which nothing listens.
QString refusingBase();

// Runs the event loop until done() holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int ms = 15000);
// Runs the event loop for a while, deferred deletes included.
void spin(int ms);

// Keeps a closed window from being deleted while installed, as a nested
// event loop would, so the test can see what still reaches it.
class DeleteBlocker : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::DeferredDelete;
    }
};

} // namespace updatetest
