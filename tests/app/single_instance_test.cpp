// A later start hands its files only to a running program of its own user
// that says it has taken them; otherwise it runs on its own. Whatever it finds
// at the socket's path that is not a socket left by a program that died, it
// leaves as it is. The listeners that are not this program run in child
// processes, so that one of them can be another user and each can tell what
// reached it.
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app {
// Failed expectations name the outcome.
inline void PrintTo(SingleInstance::Start start, std::ostream* os) {
    switch (start) {
    case SingleInstance::Start::First:
        *os << "First";
        return;
    case SingleInstance::Start::HandedOver:
        *os << "HandedOver";
        return;
    case SingleInstance::Start::Alone:
        *os << "Alone";
        return;
    }
    *os << "Start(" << int(start) << ")";
}
} // namespace app

namespace {

using Start = app::SingleInstance::Start;

// What arrived, one start a line, as text.
std::string shown(const QList<QStringList>& arrived) {
    std::string text;
    for (const QStringList& files : arrived)
        text += "[" + files.join(", ").toStdString() + "]\n";
    return text;
}

const QStringList Files{"/books/emma.txt", "/books/odd\nname.txt"};
// A later start that gets no answer gives up after its own waits (a second to
// connect, a few to be answered); this is well past them.
constexpr qint64 GivesUpWithinMs = 12000;
// The user nobody, for a listener of another user.
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65534;

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(),
                std::min(size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

// Which file the path names, not following a link: type and inode.
struct Identity {
    mode_t type;
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
    friend void PrintTo(const Identity& id, std::ostream* os) {
        *os << "type " << std::oct << id.type << std::dec << ", inode " << id.inode;
    }
};
std::optional<Identity> identity(const QString& path) {
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return Identity{mode_t(status.st_mode & S_IFMT), status.st_dev, status.st_ino};
}

// The kind of file at the path (S_IFREG, S_IFSOCK, ...), 0 for none.
mode_t typeOf(const QString& path) {
    const std::optional<Identity> found = identity(path);
    return found ? found->type : 0;
}

// A socket file nobody listens on, as a program that died leaves it. Kept
// open (still not listening), it keeps its inode number from going to a file
// made after it, so that a replaced file tells itself apart.
int makeStaleSocket(const QString& path, bool keepOpen = false) {
    const sockaddr_un address = addressOf(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (keepOpen) return fd;
    close(fd);
    return -1;
}

void removeAnything(const QString& path) {
    const std::optional<Identity> found = identity(path);
    if (found && found->type == S_IFDIR)
        QDir(path).removeRecursively();
    else if (found)
        unlink(QFile::encodeName(path).constData());
}

void spinUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A later start made on another thread while this one runs the event loop,
// as the running program does; nothing when it does not end in time.
std::optional<Start> startInAnotherThread(const QString& path, const QStringList& files,
                                          bool answerMeanwhile = true) {
    auto result = std::make_shared<std::optional<Start>>();
    std::unique_ptr<QThread> thread(QThread::create([path, files, result] {
        app::SingleInstance later(path);
        *result = later.start(files);
    }));
    thread->start();
    if (answerMeanwhile) spinUntil([&] { return thread->isFinished(); }, 20000);
    if (!thread->wait(QDeadlineTimer(answerMeanwhile ? 1000 : 20000))) {
        // Still waiting somewhere: leave it rather than pull its memory away.
        thread.release();
        return std::nullopt;
    }
    return *result;
}

// What a listener that is not the running program does with a later start.
enum class Listener {
    NeverAccepts, // listens, takes no connection
    Silent,       // reads all and never answers
    Garbage,      // answers with something that is not this program's answer
    SaysNo,       // a line, but the wrong one
    ClosesAtOnce, // takes the connection and hangs up
    EagerOk,      // says "ok" the moment a start connects, before it has read
    OkInPieces,   // the right answer, in two pieces
};

// Runs in the child: listens at the address as the given user, tells the
// parent it listens, acts as told, and on release (or after half a minute)
// writes all it read from its clients into the report pipe.
[[noreturn]] void runListener(const sockaddr_un& address, Listener behaviour, uid_t user,
                              gid_t group, int ready, int report, int release) {
    if (user != getuid() && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
        _exit(2);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0)
        _exit(3);
    if (write(ready, "R", 1) != 1) _exit(4);

    static char received[1 << 16];
    size_t got = 0;
    int client = -1;
    bool answered = false;
    const auto send = [&](const char* text) {
        ::send(client, text, std::strlen(text), MSG_NOSIGNAL);
    };
    const auto drain = [&](int fd) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        ssize_t n;
        while (got < sizeof received && (n = read(fd, received + got, sizeof received - got)) > 0)
            got += size_t(n);
    };
    timespec begin{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long left =
            30000 - ((now.tv_sec - begin.tv_sec) * 1000 + (now.tv_nsec - begin.tv_nsec) / 1000000);
        if (left <= 0) break;
        const int watched = client >= 0                           ? client
                            : behaviour == Listener::NeverAccepts ? -1
                                                                  : listener;
        pollfd fds[2] = {{release, POLLIN, 0}, {watched, POLLIN, 0}};
        if (poll(fds, 2, int(left)) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) break; // released
        if (fds[1].revents == 0) continue;
        if (client < 0) {
            client = accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            if (behaviour == Listener::ClosesAtOnce) {
                close(client);
                client = -1;
            } else if (behaviour == Listener::EagerOk) {
                send("ok\n");
            }
            continue;
        }
        const ssize_t n = read(client, received + got, sizeof received - got);
        if (n <= 0) {
            close(client);
            client = -1;
            continue;
        }
        got += size_t(n);
        if (answered || got < 2 || std::memcmp(received + got - 2, "\n\n", 2) != 0) continue;
        answered = true;
        switch (behaviour) {
        case Listener::Garbage:
            send("HTTP/1.1 400 Bad Request\r\n\r\n");
            break;
        case Listener::SaysNo:
            send("no\n");
            break;
        case Listener::OkInPieces:
            send("o");
            usleep(200000);
            send("k\n");
            break;
        default:
            break;
        }
    }
    // What a start left queued without being taken counts as received too.
    if (client >= 0) drain(client);
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    for (int queued; (queued = accept(listener, nullptr, nullptr)) >= 0;)
        drain(queued);
    for (size_t sent = 0; sent < got;) {
        const ssize_t n = write(report, received + sent, got - sent);
        if (n <= 0) _exit(5);
        sent += size_t(n);
    }
    _exit(0);
}

// A listener of the given behaviour and user in a child process.
class ForkedListener {
public:
    ForkedListener(const QString& path, Listener behaviour, uid_t user = getuid(),
                   gid_t group = getgid()) {
        const sockaddr_un address = addressOf(path);
        int ready[2], report[2], release[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        if (pipe2(report, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) {
            close(ready[0]), close(ready[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]), close(report[0]), close(release[1]);
            runListener(address, behaviour, user, group, ready[1], report[1], release[0]);
        }
        close(ready[1]), close(report[1]), close(release[0]);
        report_ = report[0];
        release_ = release[1];
        if (child_ > 0) {
            pollfd wait{ready[0], POLLIN, 0};
            char byte = 0;
            listening_ = poll(&wait, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
        }
        close(ready[0]);
    }
    ~ForkedListener() { received(); }
    ForkedListener(const ForkedListener&) = delete;
    ForkedListener& operator=(const ForkedListener&) = delete;

    bool listening() const { return listening_; }

    // Ends the child and gives all it read; a child that does not report and
    // end in time is killed and the test fails.
    QByteArray received() {
        if (received_) return *received_;
        received_ = QByteArray();
        if (release_ >= 0) close(release_);
        release_ = -1;
        QDeadlineTimer deadline(10000);
        char buffer[4096];
        for (;;) {
            pollfd wait{report_, POLLIN, 0};
            if (poll(&wait, 1, int(deadline.remainingTime())) != 1) {
                ADD_FAILURE() << "the listener did not report";
                break;
            }
            const ssize_t n = read(report_, buffer, sizeof buffer);
            if (n <= 0) break;
            received_->append(buffer, n);
        }
        close(report_);
        report_ = -1;
        if (child_ <= 0) return *received_;
        int status = 0;
        while (waitpid(child_, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                kill(child_, SIGKILL);
                waitpid(child_, &status, 0);
                ADD_FAILURE() << "the listener did not end";
                break;
            }
            usleep(10000);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the listener failed, status " << status;
        child_ = -1;
        return *received_;
    }

private:
    pid_t child_ = -1;
    int report_ = -1;
    int release_ = -1; // closing it tells the child to report and end
    bool listening_ = false;
    std::optional<QByteArray> received_;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    }
    QTemporaryDir runtime;
    const QString path = runtime.path() + "/parlavox.socket";
};

// Nothing there, or a socket left by a program that died: this start listens,
// privately, and the next start's files reach it.
TEST_F(SingleInstanceTest, TheFirstStartListensAndTheNextHandsItsFilesOver) {
    const struct {
        const char* name;
        std::function<int(const QString&)> prepare; // a descriptor to close at the end
    } cases[] = {
        {"nothing there", [](const QString&) { return -1; }},
        {"a socket left by a program that died",
         [](const QString& at) { return makeStaleSocket(at, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAnything(path);
        const std::shared_ptr<void> held(nullptr, [fd = c.prepare(path)](void*) {
            if (fd >= 0) close(fd);
        });
        const std::optional<Identity> before = identity(path);

        app::SingleInstance first(path);
        QList<QStringList> arrived;
        QObject::connect(&first, &app::SingleInstance::filesArrived,
                         [&](const QStringList& files) { arrived.append(files); });
        ASSERT_EQ(first.start({}), Start::First);
        const std::optional<Identity> listening = identity(path);
        ASSERT_TRUE(listening);
        EXPECT_EQ(listening->type, S_IFSOCK);
        EXPECT_NE(listening, before);
        struct stat status {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 077, 0u) << "others may connect";

        EXPECT_EQ(startInAnotherThread(path, Files), Start::HandedOver);
        spinUntil([&] { return !arrived.isEmpty(); }, 5000);
        EXPECT_EQ(shown(arrived), shown({Files}));
        EXPECT_EQ(identity(path), listening) << "the later start took the socket over";

        // A start without files only brings the window forward.
        arrived.clear();
        EXPECT_EQ(startInAnotherThread(path, {}), Start::HandedOver);
        spinUntil([&] { return !arrived.isEmpty(); }, 5000);
        EXPECT_EQ(shown(arrived), shown({QStringList()}));
    }
}

TEST_F(SingleInstanceTest, AListenerOfAnotherUserGetsNoPathAndTheStartRunsAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    // The other user makes its socket in this folder.
    ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0777), 0);
    // Even one that says "ok" before it is asked is not believed.
    for (const Listener behaviour : {Listener::Silent, Listener::EagerOk}) {
        SCOPED_TRACE(int(behaviour));
        removeAnything(path);
        ForkedListener other(path, behaviour, OtherUser, OtherGroup);
        ASSERT_TRUE(other.listening());
        const std::optional<Identity> before = identity(path);
        ASSERT_TRUE(before);
        {
            app::SingleInstance later(path);
            EXPECT_EQ(later.start(Files), Start::Alone);
        }
        EXPECT_EQ(identity(path), before) << "the other user's socket was removed or replaced";
        EXPECT_EQ(other.received().toStdString(), "") << "paths went to another user";
    }
}

// A listener of the same user that does not answer as this program does: the
// start gives up within its bound and runs on its own, without touching the
// socket someone is listening on.
TEST_F(SingleInstanceTest, FilesCountAsTakenOnlyWhenTheRunningProgramSaysSo) {
    const QByteArray message = app::handOverMessage(Files);
    const struct {
        const char* name;
        Listener behaviour;
        Start start;
        bool readsTheMessage;
    } cases[] = {
        {"takes no connection", Listener::NeverAccepts, Start::Alone, true},
        {"reads and never answers", Listener::Silent, Start::Alone, true},
        {"answers something else", Listener::Garbage, Start::Alone, true},
        {"answers no", Listener::SaysNo, Start::Alone, true},
        {"hangs up at once", Listener::ClosesAtOnce, Start::Alone, false},
        {"answers ok in two pieces", Listener::OkInPieces, Start::HandedOver, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAnything(path);
        ForkedListener listener(path, c.behaviour);
        ASSERT_TRUE(listener.listening());
        const std::optional<Identity> before = identity(path);
        QElapsedTimer clock;
        clock.start();
        {
            app::SingleInstance later(path);
            EXPECT_EQ(later.start(Files), c.start);
        }
        EXPECT_LT(clock.elapsed(), GivesUpWithinMs);
        EXPECT_EQ(identity(path), before) << "a socket someone listens on was replaced";
        EXPECT_EQ(listener.received().toStdString(),
                  c.readsTheMessage ? message.toStdString() : "");
    }
}

// A file, folder, link or pipe at the socket's path is the user's: the start
// runs on its own and leaves it as it was, also when it ends.
TEST_F(SingleInstanceTest, WhatIsNotASocketAtThePathIsLeftAsItWas) {
    const QString notes = runtime.path() + "/notes.txt";
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("my notes");
    file.close();
    const auto contentOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    // A link may lead to a listener; it must not be reached through it.
    std::unique_ptr<ForkedListener> behindLink;
    const QString elsewhere = runtime.path() + "/elsewhere.socket";

    const struct {
        const char* name;
        std::function<void()> make;
        std::function<void()> check;
    } cases[] = {
        {"a file", [&] { ASSERT_TRUE(QFile::copy(notes, path)); },
         [&] {
             EXPECT_EQ(typeOf(path), S_IFREG);
             EXPECT_EQ(contentOf(path), "my notes");
         }},
        {"a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(path));
             ASSERT_TRUE(QFile::copy(notes, path + "/inside.txt"));
         },
         [&] {
             EXPECT_EQ(typeOf(path), S_IFDIR);
             EXPECT_EQ(contentOf(path + "/inside.txt"), "my notes");
         }},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(notes, path)); },
         [&] {
             EXPECT_EQ(typeOf(path), S_IFLNK);
             EXPECT_EQ(QFileInfo(path).symLinkTarget(), notes);
             EXPECT_EQ(contentOf(notes), "my notes");
         }},
        {"a link to nowhere", [&] { ASSERT_TRUE(QFile::link(runtime.path() + "/nowhere", path)); },
         [&] {
             EXPECT_EQ(typeOf(path), S_IFLNK);
             EXPECT_FALSE(identity(runtime.path() + "/nowhere"));
         }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         [&] { EXPECT_EQ(typeOf(path), S_IFIFO); }},
        {"a link to a socket someone listens on",
         [&] {
             behindLink = std::make_unique<ForkedListener>(elsewhere, Listener::EagerOk);
             ASSERT_TRUE(behindLink->listening());
             ASSERT_TRUE(QFile::link(elsewhere, path));
         },
         [&] {
             EXPECT_EQ(typeOf(path), S_IFLNK);
             EXPECT_EQ(typeOf(elsewhere), S_IFSOCK);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAnything(path);
        c.make();
        if (HasFatalFailure()) return;
        {
            app::SingleInstance start(path);
            EXPECT_EQ(start.start(Files), Start::Alone);
            c.check();
        }
        // Ending takes away only what this program made.
        c.check();
    }
    ASSERT_TRUE(behindLink);
    EXPECT_EQ(behindLink->received().toStdString(), "") << "the files went through the link";
}

// Ending removes the socket this program listens on, and nothing that has
// taken its place meanwhile.
TEST_F(SingleInstanceTest, EndingRemovesOnlyItsOwnSocket) {
    const struct {
        const char* name;
        std::function<void()> replace;
        mode_t left; // what is left at the path, 0 for nothing
    } cases[] = {
        {"its own socket", [] {}, 0},
        {"a file in its place",
         [&] {
             unlink(QFile::encodeName(path).constData());
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("my notes");
         },
         S_IFREG},
        {"another socket in its place",
         [&] {
             unlink(QFile::encodeName(path).constData());
             makeStaleSocket(path);
         },
         S_IFSOCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool byDestructor : {false, true}) {
            removeAnything(path);
            std::optional<Identity> replaced;
            {
                app::SingleInstance first(path);
                ASSERT_EQ(first.start({}), Start::First);
                c.replace();
                replaced = identity(path);
                if (!byDestructor) first.stopListening();
            }
            SCOPED_TRACE(byDestructor ? "on destruction" : "on stopListening");
            EXPECT_EQ(typeOf(path), c.left);
            if (c.left) {
                EXPECT_EQ(identity(path), replaced);
            }
        }
    }
}

// The running program was busy past the later start's patience: that start
// runs on its own with its files, so the running program must not open them
// as well when it gets to the message; and it still takes the next start's.
TEST_F(SingleInstanceTest, FilesOfAStartThatGaveUpAreNotOpenedToo) {
    app::SingleInstance busy(path);
    QList<QStringList> arrived;
    QObject::connect(&busy, &app::SingleInstance::filesArrived,
                     [&](const QStringList& files) { arrived.append(files); });
    ASSERT_EQ(busy.start({}), Start::First);

    // This thread runs no events while the later start waits.
    EXPECT_EQ(startInAnotherThread(path, Files, false), Start::Alone);
    const QStringList next{"/books/next.txt"};
    EXPECT_EQ(startInAnotherThread(path, next), Start::HandedOver);
    spinUntil([&] { return !arrived.isEmpty(); }, 5000);
    // Whatever was left of the first message has had its turn by now.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(shown(arrived), shown({next}));
}

} // namespace
