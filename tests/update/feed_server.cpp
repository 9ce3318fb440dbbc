#include "feed_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace updatetest {

FeedServer::FeedServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray data = socket->peek(socket->bytesAvailable());
                if (!data.contains("\r\n\r\n")) return;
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

QString FeedServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void FeedServer::serve(int status, const QByteArray& body) {
    status_ = status;
    body_ = body;
}

void FeedServer::release() {
    hold_ = false;
    for (const QPointer<QTcpSocket>& socket : held_)
        if (socket) answer(socket);
    held_.clear();
}

void FeedServer::answer(QTcpSocket* socket) {
    const QByteArray reason = status_ < 400 ? "OK" : "Error";
    socket->write("HTTP/1.1 " + QByteArray::number(status_) + " " + reason + "\r\n" +
                  "Content-Type: text/xml; charset=utf-8\r\n" +
                  "Content-Length: " + QByteArray::number(body_.size()) + "\r\n" +
                  "Connection: close\r\n\r\n" + body_);
    socket->disconnectFromHost();
}

QString refusingBase() {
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
}

} // namespace updatetest
