/*
 * Runs a local HTTP server for update-check tests that records each request line and answers with
 * a fixed page, a held answer, a page sent byte by byte, or an endless body. Each connection is
 * handled on readyRead until the blank line ending the headers has arrived; answer then picks the
 * mode from the fields set by serve, holdAnswers, serveEndless and serveSlowly. These must be set
 * before the request arrives. Free helpers find a port with nothing listening and pump the Qt
 * event loop, deferred deletes included, for a time or until a condition holds.
 */
#include "feed_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace updatetest {

FeedServer::FeedServer() {
    // Port 0 lets the system choose a free port; base() reads the chosen one back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // peek leaves the bytes in the socket, so a request that arrives in pieces is
                // examined whole each time. It is consumed with readAll only once the header end
                // appears.
                const QByteArray data = socket->peek(socket->bytesAvailable());
                if (!data.contains("\r\n\r\n")) return;
                // Only the first line, such as GET /Updates/parlavox.xml HTTP/1.1, is kept.
                requestLines.append(data.left(data.indexOf("\r\n")));
                socket->readAll();
                if (hold_)
                    held_.append(socket);
                else
                    answer(socket);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FeedServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void FeedServer::serve(int status, const QByteArray& body) {
    status_ = status;
    body_ = body;
}

void FeedServer::release() {
    hold_ = false;
    // QPointer makes sockets deleted after the client disconnected read as null, so they are
    // skipped.
    for (const QPointer<QTcpSocket>& socket : held_)
        if (socket) answer(socket);
    held_.clear();
}

void FeedServer::serveEndless(qint64 contentLength) {
    endless_ = true;
    announced_ = contentLength;
}

void FeedServer::answer(QTcpSocket* socket) {
    if (endless_) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" +
                      (announced_ >= 0
                           ? "Content-Length: " + QByteArray::number(announced_) + "\r\n"
                           : QByteArray()) +
                      "Connection: close\r\n\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedEndless(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            // A disconnect before the limit means the client gave up reading.
            if (endlessBytesSent < EndlessLimit) endlessCutByClient = true;
        });
        feedEndless(socket);
        return;
    }
    // Any status below 400 gets the reason OK, any other Error; the client reads the number.
    const QByteArray reason = status_ < 400 ? "OK" : "Error";
    socket->write("HTTP/1.1 " + QByteArray::number(status_) + " " + reason + "\r\n" +
                  "Content-Type: text/xml; charset=utf-8\r\n" + "Content-Length: " +
                  QByteArray::number(body_.size()) + "\r\n" + "Connection: close\r\n\r\n");
    if (slowMs_ <= 0) {
        socket->write(body_);
        socket->disconnectFromHost();
        return;
    }
    // Parented to the socket, the timer dies with it. The shared counter keeps its value between
    // timeouts because each copy of the lambda holds the same shared_ptr.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, page = body_, sent] {
        // For a 3-byte page, bytes 0, 1 and 2 go out on three ticks, and the connection closes
        // right after the third.
        socket->write(page.mid((*sent)++, 1));
        socket->flush();
        if (*sent == page.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(slowMs_);
}

// Keeps some data queued, never much, so that what was sent is what the
// client could have read.
void FeedServer::feedEndless(QTcpSocket* socket) {
    const qint64 step = 16 * 1024;
    // A 16 KiB block is queued only while less than one block waits, so under 32 KiB ever sit
    // unsent. endlessBytesSent therefore stays close to what the client actually read.
    while (socket->bytesToWrite() < step && endlessBytesSent < EndlessLimit) {
        socket->write(QByteArray(step, ' '));
        endlessBytesSent += step;
    }
    if (endlessBytesSent >= EndlessLimit) socket->disconnectFromHost();
}

QString refusingBase() {
    // Listens on a system-chosen port and closes it at once, so a connection to that address is
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        // Each pass waits up to 20 ms for events. The deferred deletes are flushed explicitly, so
        // windows closed during the wait are destroyed before done() is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    // The do-while runs at least one pass, so spin(0) still processes pending events once.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
}

} // namespace updatetest
