/*
 * Runs a fake SSIP speech server on its own thread for tests, listening on a local socket named
 * speechd.sock in dir_. Each accepted connection becomes a Session, which splits its input into
 * CRLF-terminated lines, records commands and message texts under the mutex, and sends canned
 * replies. After each queued message it uses timers to send BEGIN, INDEX MARK, END or CANCEL
 * events, shaped by the chosen behaviour. The constructor, the destructor, stop and dropAll all
 * run their socket work on the server thread and block until that work finishes.
 */
#include "fake_ssip_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>
#include <set>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace speechtest {

// One client's connection, on the server's thread.
struct FakeSsipServer::Session : QObject {
    Session(FakeSsipServer* owner, QLocalSocket* socket, int client)
        : owner_(owner), socket_(socket), client_(client) {
        // The session owns the socket, so both are destroyed together. On disconnect the session
        // deletes itself, and its destructor removes it from sessions_.
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::disconnected, this, [this] { deleteLater(); });
        owner_->sessions_.append(this);
    }
    ~Session() override { owner_->sessions_.removeOne(this); }

    void read() {
        buffer_ += socket_->readAll();
        // The loop handles several lines from one read and keeps any partial line for the next
        // readyRead. For example, "SPEAK\r\nhel" handles SPEAK and leaves "hel" in buffer_.
        for (qsizetype end; (end = buffer_.indexOf("\r\n")) >= 0;) {
            const QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 2);
            // After SPEAK, every line is message data until a line holding only a dot.
            if (receiving_)
                data(line);
            else
                command(QString::fromUtf8(line));
        }
    }

    void reply(const QByteArray& lines) { socket_->write(lines); }

    void command(const QString& line) {
        owner_->note(&FakeSsipServer::commands_, line);
        // In Silent mode, commands are still recorded but get no reply.
        if (owner_->behaviour_ == Behaviour::Silent) return;
        // Matching ignores case because the line is uppercased first.
        const QString c = line.toUpper();
        if (c.startsWith(u"SET SELF CLIENT_NAME"))
            reply("208 OK CLIENT NAME SET\r\n");
        else if (c.startsWith(u"SET SELF NOTIFICATION"))
            reply("220 OK NOTIFICATION SET\r\n");
        else if (c.startsWith(u"SET SELF SSML_MODE"))
            reply("219 OK SSML MODE SET\r\n");
        else if (c.startsWith(u"SET SELF PRIORITY"))
            reply("202 OK PRIORITY SET\r\n");
        else if (c == u"SPEAK") {
            receiving_ = true;
            text_.clear();
            reply("230 OK RECEIVING DATA\r\n");
        } else if (c.startsWith(u"CANCEL")) {
            // The 210 reply goes out before any 703 CANCEL events.
            reply("210 OK CANCELED\r\n");
            // "CANCEL self" is this client's speech; "CANCEL all" everybody's.
            if (c == u"CANCEL ALL")
                for (Session* s : owner_->sessions_)
                    s->cancelAll();
            else
                cancelAll();
        } else if (c == u"QUIT") {
            reply("231 HAPPY HACKING\r\n");
            socket_->disconnectFromServer();
        } else {
            reply("300 ERR UNKNOWN COMMAND\r\n");
        }
    }

    void data(const QByteArray& line) {
        if (line != ".") {
            // A data line that starts with a dot has it doubled.
            text_ += QString::fromUtf8(line.startsWith("..") ? line.mid(1) : line) + u"\n"_s;
            return;
        }
        receiving_ = false;
        // Drops the newline added after the last data line. For example, lines "a" and "b" give
        // "a\nb\n", which becomes "a\nb".
        text_.chop(1);
        owner_->note(&FakeSsipServer::texts_, text_);
        // Message ids come from the owner, so they are unique across all sessions.
        const int id = owner_->nextMessage_++;
        reply("225-" + QByteArray::number(id) + "\r\n225 OK MESSAGE QUEUED\r\n");
        speak(id, text_);
    }

    // Builds a multi-line event. For example, event(701, 3, {}, "BEGIN") for client 1 gives
    // "701-3\r\n701-1\r\n701 BEGIN\r\n".
    QByteArray event(int code, int id, const QByteArray& extra, const char* what) {
        const QByteArray c = QByteArray::number(code);
        QByteArray out = c + '-' + QByteArray::number(id) + "\r\n" + c + '-' +
                         QByteArray::number(client_) + "\r\n";
        if (!extra.isNull()) out += c + '-' + extra + "\r\n";
        return out + c + ' ' + what + "\r\n";
    }

    void speak(int id, const QString& text) {
        const Behaviour b = owner_->behaviour_;
        // With NeverBegin the message is queued and answered, but no event is ever sent.
        if (b == Behaviour::NeverBegin) return;
        active_.insert(id);
        reply(event(701, id, {}, "BEGIN"));
        ++owner_->begun_;
        if (b == Behaviour::DropAfterBegin) {
            // The connection is dropped after 100 ms without sending END.
            QTimer::singleShot(100, this, [this] { drop(); });
            return;
        }
        const int ms = owner_->speakMs_;
        QStringList marks;
        if (owner_->marks_) {
            static const QRegularExpression mark(QStringLiteral("<mark name=\"([^\"]*)\"/>"));
            for (const auto& m : mark.globalMatch(text))
                marks << m.captured(1);
        }
        // Marks are spread evenly over the speaking time. For example, 300 ms and three marks fire
        // at 0, 100 and 200 ms, and END fires at 300 ms.
        for (int i = 0; i < marks.size(); ++i)
            QTimer::singleShot(ms * i / int(marks.size()), this, [this, id, name = marks[i]] {
                // A mark is sent only while the message has not been cancelled.
                if (active_.count(id)) reply(event(700, id, name.toUtf8(), "INDEX MARK"));
            });
        QTimer::singleShot(ms, this, [this, id] {
            // erase returns 0 if cancelAll already removed the id, so a cancelled message never
            // gets END.
            if (!active_.erase(id)) return;
            reply(event(702, id, {}, "END"));
            ++owner_->ended_;
        });
    }

    // As a server that dies: the client reads the end of the stream.
    void drop() {
        ::shutdown(int(socket_->socketDescriptor()), SHUT_RDWR);
        socket_->abort();
    }

    void cancelAll() {
        // Each active message gets one 703 event and is counted once.
        for (int id : active_) {
            reply(event(703, id, {}, "CANCEL"));
            ++owner_->cancelled_;
        }
        active_.clear();
    }

    FakeSsipServer* owner_;
    QLocalSocket* socket_;
    const int client_;
    QByteArray buffer_;
    bool receiving_ = false;
    QString text_;
    std::set<int> active_;
};

FakeSsipServer::FakeSsipServer() {
    // The thread must be running before the blocking call below, or that call would never return.
    thread_.start();
    server_ = new QLocalServer;
    server_->moveToThread(&thread_);
    const QString path = dir_.filePath(QStringLiteral("speechd.sock"));
    bool listening = false;
    // Listening happens on the server thread. The blocking call keeps the local listening alive
    // until the lambda has set it.
    QMetaObject::invokeMethod(
        server_,
        [this, path, &listening] {
            QObject::connect(server_, &QLocalServer::newConnection, server_, [this] { accept(); });
            listening = server_->listen(path);
        },
        Qt::BlockingQueuedConnection);
    Q_ASSERT(listening);
}

FakeSsipServer::~FakeSsipServer() {
    // Deleting server_ on its own thread also destroys every session, since sessions are its
    // children.
    QMetaObject::invokeMethod(
        server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QString FakeSsipServer::address() const {
    return QStringLiteral("unix_socket:") + dir_.filePath(QStringLiteral("speechd.sock"));
}

void FakeSsipServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Client numbers start at 1 and are never reused.
        const int client = ++connections_;
        auto* session = new Session(this, socket, client);
        session->setParent(server_);
    }
}

// Takes a pointer to the list member, so one locked helper serves both commands_ and texts_, which
// the test thread reads.
void FakeSsipServer::note(QStringList FakeSsipServer::*list, const QString& line) {
    QMutexLocker lock(&mutex_);
    (this->*list).append(line);
}

QStringList FakeSsipServer::commands() const {
    QMutexLocker lock(&mutex_);
    return commands_;
}

QStringList FakeSsipServer::texts() const {
    QMutexLocker lock(&mutex_);
    return texts_;
}

void FakeSsipServer::stop() {
    // Closing first stops new connections; dropAll then ends the existing ones.
    QMetaObject::invokeMethod(
        server_, [this] { server_->close(); }, Qt::BlockingQueuedConnection);
    dropAll();
}

void FakeSsipServer::dropAll() {
    QMetaObject::invokeMethod(
        server_,
        [this] {
            for (Session* s : sessions_)
                s->drop();
        },
        Qt::BlockingQueuedConnection);
}

} // namespace speechtest
