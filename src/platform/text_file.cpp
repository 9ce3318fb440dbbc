#include "platform/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    int release() { return std::exchange(fd_, -1); }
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
    std::optional<OpenTextFile> file = OpenTextFile::open(path, error, rules);
    if (!file) return std::nullopt;
    return file->readAll(error);
}

namespace {

QString tooLargeReason(qint64 maxBytes) {
    return QStringLiteral("it is larger than %1").arg(sizeText(maxBytes));
}

} // namespace

std::optional<OpenTextFile> OpenTextFile::open(const QString& path, QString* error,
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
    if (st.st_size > rules.maxBytes) {
        fail(error, tooLargeReason(rules.maxBytes));
        return std::nullopt;
    }
    const int kept = fd.get();
    OpenTextFile file(kept, st.st_size, rules.maxBytes);
    (void)fd.release();
    return file;
}

OpenTextFile::OpenTextFile(OpenTextFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), maxBytes_(other.maxBytes_) {}

OpenTextFile& OpenTextFile::operator=(OpenTextFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        maxBytes_ = other.maxBytes_;
    }
    return *this;
}

OpenTextFile::~OpenTextFile() {
    if (fd_ >= 0) ::close(fd_);
}

qsizetype OpenTextFile::readInto(qint64 offset, char* into, qsizetype size, QString* error) const {
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd_, into + got, size_t(size - got), off_t(offset + got));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, systemReason(errno));
            return -1;
        }
        got += n;
    }
    return got;
}

std::optional<QByteArray> OpenTextFile::readAt(qint64 offset, qsizetype size,
                                               QString* error) const {
    QByteArray bytes(size, Qt::Uninitialized);
    const qsizetype got = readInto(offset, bytes.data(), size, error);
    if (got < 0) return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

std::optional<QByteArray> OpenTextFile::readAll(QString* error) const {
    QByteArray bytes;
    bytes.reserve(qsizetype(size_));
    constexpr qsizetype Piece = 65536;
    for (;;) {
        std::optional<QByteArray> piece = readAt(bytes.size(), Piece, error);
        if (!piece) return std::nullopt;
        if (piece->isEmpty()) break;
        // The file may have grown since it was measured.
        if (bytes.size() + piece->size() > maxBytes_) {
            fail(error, tooLargeReason(maxBytes_));
            return std::nullopt;
        }
        bytes.append(*piece);
    }
    return bytes;
}

namespace {

bool fitsACut(char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != '\r';
}

// Where a stretch of bytes read so far may end, as stretchEnd() cuts a whole
// text: -1 when more bytes are needed to tell, unless they are all there is.
qsizetype cutOfRead(QByteArrayView bytes, qsizetype stretchBytes, bool atEnd) {
    const qsizetype limit = std::min(std::max<qsizetype>(stretchBytes, 1), bytes.size());
    if (atEnd && limit >= bytes.size()) return bytes.size();
    const qsizetype lf = bytes.first(limit).lastIndexOf('\n');
    if (lf >= 0) return lf + 1;
    for (qsizetype i = limit; i > 0; --i)
        if (fitsACut(bytes[i - 1])) return i;
    for (qsizetype i = limit; i < bytes.size(); ++i)
        if (fitsACut(bytes[i])) return i + 1;
    return atEnd ? bytes.size() : -1;
}

// Up to size bytes from offset into memory of the caller's: the number read,
// fewer at the end, or -1 when they cannot be read.
using ReadBytes = std::function<qsizetype(qint64 offset, char* into, qsizetype size)>;

// Reads bytes from their start a stretch at a time, each cut as cutOfRead()
// cuts it. False when they cannot be read to their end.
bool readInStretches(const ReadBytes& read, qsizetype stretchBytes, QString* error, qint64 maxBytes,
                     const std::function<bool(QByteArrayView)>& use) {
    stretchBytes = std::max<qsizetype>(stretchBytes, 1);
    QByteArray pending;
    qint64 offset = 0;
    bool atEnd = false;
    // Reads up to want bytes more onto the end of pending.
    const auto readMore = [&](qsizetype want) {
        const qsizetype had = pending.size();
        pending.resize(had + want);
        const qsizetype got = read(offset, pending.data() + had, want);
        pending.truncate(had + std::max<qsizetype>(got, 0));
        if (got < 0) return false;
        atEnd = got == 0;
        offset += got;
        return offset <= maxBytes || fail(error, tooLargeReason(maxBytes));
    };
    while (!atEnd || !pending.isEmpty()) {
        // One byte beyond the stretch tells whether its end is the file's.
        if (!atEnd && pending.size() < stretchBytes + 1) {
            if (!readMore(stretchBytes + 1 - pending.size())) return false;
            continue;
        }
        const qsizetype cut = cutOfRead(pending, stretchBytes, atEnd);
        if (cut < 0) {
            // A very long stretch without a place to cut: read on.
            if (!readMore(stretchBytes)) return false;
            continue;
        }
        if (!use(QByteArrayView(pending).first(cut))) return true;
        // The rest moves to the front, and the buffer stays the size it is.
        std::memmove(pending.data(), pending.constData() + cut, size_t(pending.size() - cut));
        pending.truncate(pending.size() - cut);
    }
    return true;
}

// The text of the bytes read, a stretch at a time, as decodeFileInStretches()
// gives it.
bool decodeStretches(const ReadBytes& read, qint64 maxBytes, const std::function<void()>& restart,
                     const std::function<void(const QString&, QByteArrayView)>& use, QString* error,
                     qsizetype stretchBytes) {
    bool first = true;
    bool utf8 = true;
    const bool whole =
        readInStretches(read, stretchBytes, error, maxBytes, [&](QByteArrayView bytes) {
            // Only the first stretch may begin with the byte-order mark
            // that is dropped.
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   first ? QStringDecoder::Flag::Stateless
                                         : QStringDecoder::Flag::Stateless |
                                               QStringDecoder::Flag::ConvertInitialBom);
            first = false;
            const QString text = decoder.decode(bytes);
            if (decoder.hasError()) {
                utf8 = false;
                return false;
            }
            use(text, bytes);
            return true;
        });
    if (!whole) return false;
    if (utf8) return true;
    restart();
    QStringDecoder cp1252("windows-1252");
    return readInStretches(read, stretchBytes, error, maxBytes, [&](QByteArrayView bytes) {
        use(cp1252.isValid() ? QString(cp1252.decode(bytes)) : QString::fromLatin1(bytes), bytes);
        return true;
    });
}

} // namespace

bool decodeFileInStretches(const OpenTextFile& file, const std::function<void()>& restart,
                           const std::function<void(const QString&, QByteArrayView)>& use,
                           QString* error, qsizetype stretchBytes) {
    const ReadBytes read = [&file, error](qint64 offset, char* into, qsizetype size) {
        return file.readInto(offset, into, size, error);
    };
    return decodeStretches(read, file.maxBytes(), restart, use, error, stretchBytes);
}

void decodeTextInStretches(QByteArrayView bytes, const std::function<void()>& restart,
                           const std::function<void(const QString&)>& use, qsizetype stretchBytes) {
    const ReadBytes read = [bytes](qint64 offset, char* into, qsizetype size) {
        const qsizetype n = std::clamp<qsizetype>(bytes.size() - offset, 0, size);
        if (n > 0) std::memcpy(into, bytes.data() + offset, size_t(n));
        return n;
    };
    decodeStretches(
        read, bytes.size(), restart, [&use](const QString& text, QByteArrayView) { use(text); },
        nullptr, stretchBytes);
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
