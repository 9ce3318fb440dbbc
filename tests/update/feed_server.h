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
// GET with the page set here, or holds the answer back until release().
class FeedServer : public QObject {
    Q_OBJECT
public:
    FeedServer();
    QString base() const;

    void serve(int status, const QByteArray& body);
    void holdAnswers() { hold_ = true; }
    void release();

    QList<QByteArray> requestLines;

private:
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
    bool hold_ = false;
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
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::DeferredDelete; }
};

} // namespace updatetest
