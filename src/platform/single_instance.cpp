#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray Greeting = QByteArrayLiteral("parlavox-open 1\n");
const QByteArray Ack = QByteArrayLiteral("ok\n");
// A hand-over is a few paths; anything larger is not one of ours.
constexpr qsizetype MaxMessage = 1024 * 1024;
constexpr int MaxFiles = 1000;
constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 5000;

// Only a process of the user who runs this program may hand it files. The
// runtime folder is already private; the peer's credentials make sure.
bool sameUser(QLocalSocket* socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
}

} // namespace

QByteArray handOverMessage(const QStringList& files) {
    QByteArray message = Greeting;
    for (const QString& file : files)
        message += QUrl::toPercentEncoding(file, "/") + '\n';
    return message + '\n';
}

std::optional<QStringList> parseHandOver(const QByteArray& message) {
    if (!message.startsWith(Greeting) || !message.endsWith("\n\n")) return std::nullopt;
    QStringList files;
    const QList<QByteArray> lines = message.mid(Greeting.size()).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) break;
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
        if (path.contains(QChar(0)) || !QDir::isAbsolutePath(path)) continue;
        if (files.size() < MaxFiles) files.append(QDir::cleanPath(path));
    }
    return files;
}

QString SingleInstance::defaultSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/parlavox.socket");
}

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), path_(socketPath) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::start(const QStringList& files) {
    // Two starts at once (several files opened one by one from a file
    // manager) take turns, so exactly one of them becomes the first.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.tryLock(AnswerMs);
    if (handOver(files)) return Start::HandedOver;
    return listen() ? Start::First : Start::Alone;
}

bool SingleInstance::handOver(const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(ConnectMs)) return false;
    socket.write(handOverMessage(files));
    if (!socket.waitForBytesWritten(AnswerMs)) return false;
    // The running program answers once it has read the message. It may be
    // busy making a large book; what it has been sent it reads afterwards.
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(AnswerMs))
        answer += socket.readAll();
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::stopListening() {
    // Closing removes the socket file too.
    delete server_;
    server_ = nullptr;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    if (server_->listen(path_)) return true;
    // Nobody answered there just now: a program that ended without removing
    // its socket.
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(path_);
        if (server_->listen(path_)) return true;
    }
    delete server_;
    server_ = nullptr;
    return false;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket)) {
            socket->abort();
            continue;
        }
        // A client that never finishes its message is let go.
        QTimer::singleShot(AnswerMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    QByteArray buffer = socket->property("received").toByteArray() + socket->readAll();
    if (buffer.size() > MaxMessage) {
        socket->abort();
        return;
    }
    if (!buffer.endsWith("\n\n")) {
        socket->setProperty("received", buffer);
        return;
    }
    socket->setProperty("received", QByteArray());
    const std::optional<QStringList> files = parseHandOver(buffer);
    if (!files) {
        socket->abort();
        return;
    }
    socket->write(Ack);
    socket->flush();
    emit filesArrived(*files);
}

} // namespace platform
