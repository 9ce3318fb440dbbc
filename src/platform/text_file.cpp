#include "platform/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024) return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString kindPredicate(mode_t mode) {
    if (S_ISLNK(mode)) return QStringLiteral("is a link to another file");
    if (S_ISDIR(mode)) return QStringLiteral("is a folder");
    return QStringLiteral("is not an ordinary file");
}

QString kindReason(mode_t mode) {
    return QStringLiteral("it ") + kindPredicate(mode);
}

// The path to work on: the path itself, or the file a link leads to when
// links are followed.
QString resolved(const QString& path, const FileRules& rules) {
    if (!rules.followLinks || !QFileInfo(path).isSymLink()) return path;
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? QFileInfo(path).symLinkTarget() : target;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failure to close is seen.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Opens a new temporary file in the folder of the file it is to replace.
int openTemporary(const QString& folder, QString* name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString random;
        for (int i = 0; i < 6; ++i)
            random += QChar::fromLatin1(
                letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        *name = folder + u'/' + QString::fromLatin1(TempPrefix) + random +
                QString::fromLatin1(TempSuffix);
        const int fd = ::open(QFile::encodeName(*name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool isTempFileName(const QString& name) {
    const QString prefix = QString::fromLatin1(TempPrefix);
    const QString suffix = QString::fromLatin1(TempSuffix);
    return name.size() == prefix.size() + 6 + suffix.size() && name.startsWith(prefix) &&
           name.endsWith(suffix);
}

QString decodeText(const QByteArray& bytes) {
    // The decoder drops one leading byte-order mark: the encoding's own.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;

    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid()) return QString(cp1252.decode(bytes));
    return QString::fromLatin1(bytes);
}

namespace {

// Where the stretch that starts at from ends: after the last line feed within
// stretchBytes, else after the last ASCII character that is no carriage
// return, else at the next such character after it. Such a cut never splits
// a UTF-8 sequence or a CR LF.
qsizetype stretchEnd(QByteArrayView bytes, qsizetype from, qsizetype stretchBytes) {
    const qsizetype limit = from + std::max<qsizetype>(stretchBytes, 1);
    if (limit >= bytes.size()) return bytes.size();
    const qsizetype lf = bytes.sliced(from, limit - from).lastIndexOf('\n');
    if (lf >= 0) return from + lf + 1;
    const auto fits = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; };
    for (qsizetype i = limit; i > from; --i)
        if (fits(bytes[i - 1])) return i;
    for (qsizetype i = limit; i < bytes.size(); ++i)
        if (fits(bytes[i])) return i + 1;
    return bytes.size();
}

} // namespace

void decodeTextInStretches(QByteArrayView bytes, const std::function<void()>& restart,
                           const std::function<void(const QString&)>& use, qsizetype stretchBytes) {
    // Only the first stretch may begin with the byte-order mark that is
    // dropped; one further in is a character of the text.
    bool utf8 = true;
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype to = stretchEnd(bytes, from, stretchBytes);
        QStringDecoder decoder(QStringDecoder::Utf8,
                               from == 0 ? QStringDecoder::Flag::Stateless
                                         : QStringDecoder::Flag::Stateless |
                                               QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(bytes.sliced(from, to - from));
        if (decoder.hasError()) {
            utf8 = false;
            break;
        }
        use(text);
        from = to;
    }
    if (utf8) return;
    restart();
    QStringDecoder cp1252("windows-1252");
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype to = stretchEnd(bytes, from, stretchBytes);
        const QByteArrayView piece = bytes.sliced(from, to - from);
        use(cp1252.isValid() ? QString(cp1252.decode(piece)) : QString::fromLatin1(piece));
        from = to;
    }
}

QByteArray encodeText(const QString& text) {
    if (text.startsWith(QChar(0xFEFF))) return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return text.toUtf8();
}

QString notARegularFile(const QString& path, const FileRules& rules) {
    const QString target = resolved(path, rules);
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0) return {};
    return S_ISREG(st.st_mode) ? QString() : kindPredicate(st.st_mode);
}

std::optional<QString> readTextFile(const QString& path, QString* error, const FileRules& rules) {
    std::optional<QByteArray> bytes = readFileBytes(path, error, rules);
    if (!bytes) return std::nullopt;
    return decodeText(*bytes);
}

std::optional<QByteArray> readFileBytes(const QString& path, QString* error,
                                        const FileRules& rules) {
    const QString target = resolved(path, rules);
    // No link is followed and nothing waits on a pipe: what is opened is
    // checked before a byte is read.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    Fd fd(::open(QFile::encodeName(target).constData(), flags));
    if (fd.get() < 0) {
        const int e = errno;
        if (e == ELOOP) {
            fail(error, kindReason(S_IFLNK));
        } else {
            fail(error, systemReason(e));
        }
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        fail(error, systemReason(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(error, kindReason(st.st_mode));
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("it is larger than %1").arg(sizeText(rules.maxBytes));
    if (st.st_size > rules.maxBytes) {
        fail(error, tooLarge);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, systemReason(errno));
            return std::nullopt;
        }
        // The file may have grown since it was measured.
        if (bytes.size() + n > rules.maxBytes) {
            fail(error, tooLarge);
            return std::nullopt;
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

namespace {

// Replaces the file at path with what write puts into a new file descriptor,
// as writeTextFile describes.
bool replaceFile(const QString& path, QString* error, const FileRules& rules,
                 const std::function<bool(int fd)>& write) {
    const QString target = resolved(path, rules);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    bool hadOld = false;
    if (::lstat(targetName.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return fail(error, kindReason(old.st_mode));
        // A file the user made read-only stays as it is.
        if (::access(targetName.constData(), W_OK) != 0) return fail(error, systemReason(errno));
        hadOld = true;
    } else if (errno != ENOENT) {
        return fail(error, systemReason(errno));
    }

    const QString folder = QFileInfo(target).absolutePath();
    QString tempName;
    Fd fd(openTemporary(folder, &tempName));
    if (fd.get() < 0) return fail(error, systemReason(errno));
    const QByteArray tempPath = QFile::encodeName(tempName);
    // Written unbuffered and checked at every step: a full disk may only
    // show when the data reach it, and the old file must stay until then.
    const auto abandon = [&](int e) {
        ::unlink(tempPath.constData());
        return fail(error, systemReason(e));
    };
    if (hadOld) (void)::fchmod(fd.get(), old.st_mode & 07777);
    if (!write(fd.get())) return abandon(errno);
    if (::fsync(fd.get()) != 0) return abandon(errno);
    if (fd.close() != 0) return abandon(errno);
    if (::rename(tempPath.constData(), targetName.constData()) != 0) return abandon(errno);

    // The rename itself reaches the disk with the folder.
    Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) (void)::fsync(dir.get());
    return true;
}

} // namespace

bool writeTextFile(const QString& path, const QString& text, QString* error,
                   const FileRules& rules) {
    return replaceFile(path, error, rules,
                       [&text](int fd) { return writeAll(fd, encodeText(text)); });
}

bool writeTextFile(const QString& path, const TextReader& text, QString* error,
                   const FileRules& rules) {
    // Written a stretch at a time: a long book needs no whole copy in UTF-8.
    return replaceFile(path, error, rules, [&text](int fd) {
        bool written = true;
        bool first = true;
        forEachStretch(text, 0, text.size, [&](QStringView stretch) {
            written = writeAll(fd, first ? encodeText(stretch.toString()) : stretch.toUtf8());
            first = false;
            return written;
        });
        return written;
    });
}

void reportFileSizeLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
