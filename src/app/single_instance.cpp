#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace app {

namespace {

const QByteArray Greeting = QByteArrayLiteral("parlavox-open 1\n");
const QByteArray Ack = QByteArrayLiteral("ok\n");
// A hand-over is a few paths; anything larger is not one of ours.
constexpr qsizetype MaxMessage = 1024 * 1024;
constexpr int MaxFiles = 1000;
constexpr int ConnectMs = 1000;
// How long a later start waits for the running program to take its files.
// The running program answers from its event loop, so a long piece of work
// there (making a large book) may keep it; past this the later start runs on
// its own rather than keep the user waiting for nothing.
constexpr int AnswerMs = 5000;

std::optional<uid_t> peerUser(int descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (descriptor < 0 || getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::nullopt;
    return peer.uid;
}

// Only a process of the user who runs this program may hand it files, and a
// later start hands its files only to such a process. The runtime folder is
// already private; the peer's credentials make sure.
bool sameUser(int descriptor) {
    const std::optional<uid_t> user = peerUser(descriptor);
    return user && *user == getuid();
}

// The peer has closed its end: everything it sent has been read, and what
// follows is the end of the stream.
bool peerHasGone(QLocalSocket* socket) {
    if (socket->state() != QLocalSocket::ConnectedState) return true;
    char byte;
    const ssize_t got = recv(int(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

std::optional<struct stat> linkStatus(const QByteArray& path) {
    struct stat status {};
    if (lstat(path.constData(), &status) != 0) return std::nullopt;
    return status;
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

SingleInstance::~SingleInstance() {
    stopListening();
}

SingleInstance::Start SingleInstance::start(const QStringList& files) {
    // Two starts at once (several files opened one by one from a file
    // manager) take turns, so exactly one of them becomes the first.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.tryLock(AnswerMs);
    FileId found;
    switch (handOver(files, found)) {
    case Peer::Took:
        return Start::HandedOver;
    case Peer::Absent:
        return listen(std::nullopt) ? Start::First : Start::Alone;
    case Peer::Stale:
        return listen(found) ? Start::First : Start::Alone;
    case Peer::Unusable:
        break;
    }
    return Start::Alone;
}

SingleInstance::Peer SingleInstance::handOver(const QStringList& files, FileId& found) {
    const QByteArray path = QFile::encodeName(path_);
    const std::optional<struct stat> status = linkStatus(path);
    if (!status) return errno == ENOENT ? Peer::Absent : Peer::Unusable;
    // A link could lead anywhere, and a file or folder there is the user's.
    if (!S_ISSOCK(status->st_mode)) {
        qWarning("parlavox: %s is not a socket; running on its own", path.constData());
        return Peer::Unusable;
    }
    found = {quint64(status->st_dev), quint64(status->st_ino)};

    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(ConnectMs)) {
        switch (socket.error()) {
        case QLocalSocket::ConnectionRefusedError:
            return Peer::Stale;
        case QLocalSocket::ServerNotFoundError:
            return Peer::Absent; // gone since it was looked at
        default:
            return Peer::Unusable; // another user's, or one that takes no one
        }
    }
    // The paths say what the user reads; another user's program gets none.
    if (!sameUser(int(socket.socketDescriptor()))) {
        qWarning("parlavox: %s belongs to another user; running on its own", path.constData());
        socket.abort();
        return Peer::Unusable;
    }
    const QDeadlineTimer deadline(AnswerMs);
    socket.write(handOverMessage(files));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return Peer::Unusable;
    // Only the answer says the files were taken: a program that hangs, or
    // something that is not this program, would otherwise swallow them.
    QByteArray answer;
    while (answer.size() < Ack.size() && Ack.startsWith(answer)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += socket.read(Ack.size() - answer.size());
    }
    // Closing at once also tells a running program that answers too late
    // that this start no longer waits (readFrom drops the files then).
    socket.abort();
    if (answer == Ack) return Peer::Took;
    qWarning("parlavox: no answer from the program at %s; running on its own", path.constData());
    return Peer::Unusable;
}

void SingleInstance::stopListening() {
    delete notifier_;
    notifier_ = nullptr;
    if (listener_ < 0) return;
    // The socket file goes with the listening, unless something else has
    // taken its place meanwhile.
    const QByteArray path = QFile::encodeName(path_);
    const std::optional<struct stat> status = linkStatus(path);
    if (status && S_ISSOCK(status->st_mode) &&
        FileId{quint64(status->st_dev), quint64(status->st_ino)} == listening_)
        unlink(path.constData());
    close(listener_);
    listener_ = -1;
}

bool SingleInstance::listen(const std::optional<FileId>& stale) {
    const QByteArray path = QFile::encodeName(path_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    // A program that ended without removing its socket: nobody answered
    // there just now. Only that socket goes, never whatever replaced it.
    if (stale) {
        const std::optional<struct stat> status = linkStatus(path);
        if (status && S_ISSOCK(status->st_mode) &&
            FileId{quint64(status->st_dev), quint64(status->st_ino)} == *stale)
            unlink(path.constData());
    }

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) return false;
    // Connecting takes write access: the socket file is made the user's
    // alone from the start (Linux takes the mode of the socket).
    fchmod(listener, S_IRUSR | S_IWUSR);
    // bind() refuses a path that holds anything at all, so unlike a server
    // that clears the path first, this never replaces a file of the user's.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(listener);
        return false;
    }
    const std::optional<struct stat> made = linkStatus(path);
    if (!made || !S_ISSOCK(made->st_mode) || ::listen(listener, SOMAXCONN) != 0) {
        if (made && S_ISSOCK(made->st_mode)) unlink(path.constData());
        close(listener);
        return false;
    }
    chmod(path.constData(), S_IRUSR | S_IWUSR);
    listener_ = listener;
    listening_ = {quint64(made->st_dev), quint64(made->st_ino)};
    notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection() {
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return; // none waiting any more
        }
        if (!sameUser(client)) {
            close(client);
            continue;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(client)) {
            delete socket;
            close(client);
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
    // A start that gave up waiting for the answer runs on its own with these
    // files; opening them here as well would make two programs of one.
    if (!files || peerHasGone(socket)) {
        socket->abort();
        return;
    }
    socket->write(Ack);
    socket->flush();
    emit filesArrived(*files);
}

} // namespace app
