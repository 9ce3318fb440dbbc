#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

namespace app {

// One running program per user. The first start listens on a local socket in
// the user's runtime folder; a later start hands its files to it and ends, so
// that two programs never write the same bookshelf and preferences. Only
// processes of the same user can connect, and what arrives is taken as
// absolute file paths and nothing else: the files are then read, never run.
//
// The later start trusts only a listener of its own user, and counts its files
// as taken only once that listener has answered; otherwise it runs on its own
// rather than end with its files lost. Whatever else lies at the socket's path
// (a file, a folder, a link, a socket someone is listening on) is left alone.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/parlavox.socket, or the fallback Qt makes for a missing
    // runtime folder (private to the user either way).
    static QString defaultSocketPath();

    explicit SingleInstance(const QString& socketPath = defaultSocketPath(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Start {
        First,      // no program was running: this one listens now
        HandedOver, // a running program took the files: this start should end
        Alone,      // no program of ours took the files, and this one cannot
                    // listen (something else holds the path): run anyway
    };
    // Hands the files (absolute paths; none: just bring the window forward)
    // to a running program, or else starts listening.
    Start start(const QStringList& files);

    QString socketPath() const { return path_; }

    // Takes no more files: a later start runs on its own instead of handing
    // its files to a program that is ending and would drop them.
    void stopListening();

signals:
    // A later start asked for these files (possibly none).
    void filesArrived(const QStringList& files);

private:
    // Which file a path held when it was looked at, to make sure that the
    // file removed later is that very one.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileId&) const = default;
    };
    enum class Peer {
        Took,     // a program of ours answered that it has the files
        Absent,   // nothing at the path
        Stale,    // a socket nobody listens on, left by a program that died
        Unusable, // anything else: not a socket, another user's, no answer
    };
    Peer handOver(const QStringList& files, FileId& found);
    bool listen(const std::optional<FileId>& stale);
    void acceptConnection();
    void readFrom(QLocalSocket* socket);

    QString path_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    FileId listening_;
};

// The message a later start sends, and its reading. Paths are percent-encoded
// one a line, so a line break in a file name cannot split it; a blank line
// ends the message. parseHandOver gives nothing for a message that is not
// whole or not ours, and drops lines that are not absolute paths.
QByteArray handOverMessage(const QStringList& files);
std::optional<QStringList> parseHandOver(const QByteArray& message);

} // namespace app
