#pragma once

#include "platform/text_reader.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// What a text file may be before it is read or replaced.
struct FileRules {
    // Larger files are refused rather than read into memory.
    qint64 maxBytes = 64 * 1024 * 1024;
    // Whether a symbolic link is followed. When it is not, a link is refused
    // and left as it is, so nothing outside the folder is read or replaced.
    bool followLinks = false;
};

// The names of the temporary files writeTextFile makes beside the file it
// replaces: the prefix, six letters or digits, the suffix. Short, so that any
// name the file system can hold can also be replaced.
inline constexpr const char* TempPrefix = ".parlavox-";
inline constexpr const char* TempSuffix = ".tmp";
bool isTempFileName(const QString& name);

// The text of a file's bytes. UTF-8 is expected and its byte-order mark, when
// there is one, is dropped; a file that is not valid UTF-8 (put there by
// other means) is read as Windows-1252 so that no character is lost.
QString decodeText(const QByteArray& bytes);
// The same text in stretches, cut and decoded as decodeFileInStretches()
// reads a file: use gets them in order, each made from about stretchBytes
// bytes and cut only after a line feed or, in a very long line, another
// ASCII character other than a carriage return, so that a CR LF stays whole.
// When a stretch shows that the bytes are no UTF-8, restart is called and
// all the stretches come again, read as Windows-1252.
void decodeTextInStretches(QByteArrayView bytes, const std::function<void()>& restart,
                           const std::function<void(const QString&)>& use,
                           qsizetype stretchBytes = 1024 * 1024);
// The bytes written for a text: UTF-8. A text that itself begins with U+FEFF
// gets a byte-order mark in front, so that reading it back drops only the
// mark and gives the same text.
QByteArray encodeText(const QString& text);

// A text file opened for reading, after the checks readFileBytes() makes:
// no link followed, a regular file, within the size the rules allow. Its
// bytes are read at given offsets, so that several threads may read it at
// once; it stays the same file, whatever is renamed over its name meanwhile.
class OpenTextFile {
public:
    // The file at path, or nothing and, when asked, the reason a user can
    // read, as readFileBytes() gives it.
    static std::optional<OpenTextFile> open(const QString& path, QString* error = nullptr,
                                            const FileRules& rules = {});
    OpenTextFile(OpenTextFile&& other) noexcept;
    OpenTextFile& operator=(OpenTextFile&& other) noexcept;
    OpenTextFile(const OpenTextFile&) = delete;
    OpenTextFile& operator=(const OpenTextFile&) = delete;
    ~OpenTextFile();

    // The size when it was opened, and the most the rules let be read.
    qint64 size() const { return size_; }
    qint64 maxBytes() const { return maxBytes_; }
    // Up to size bytes from offset: fewer at the end of the file. Nothing
    // and the reason when the system cannot read it.
    std::optional<QByteArray> readAt(qint64 offset, qsizetype size, QString* error = nullptr) const;
    // The same into memory of the caller's: the number of bytes read, or -1.
    qsizetype readInto(qint64 offset, char* into, qsizetype size, QString* error = nullptr) const;
    // Everything from the start to the end of the file, within the size the
    // rules allow however much the file has grown since it was opened.
    std::optional<QByteArray> readAll(QString* error = nullptr) const;

private:
    OpenTextFile(int fd, qint64 size, qint64 maxBytes)
        : fd_(fd), size_(size), maxBytes_(maxBytes) {}
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 maxBytes_ = 0;
};

// The whole file read as decodeTextInStretches() reads bytes, without ever
// holding all of them: use gets the text of each stretch with the bytes it
// was decoded from, and restart is called when the file turns out not to be
// UTF-8, before it is read again from the start as Windows-1252. False, with
// the reason when asked, when the file cannot be read to its end (the
// stretches before that have been given).
bool decodeFileInStretches(const OpenTextFile& file, const std::function<void()>& restart,
                           const std::function<void(const QString&, QByteArrayView)>& use,
                           QString* error = nullptr, qsizetype stretchBytes = 1024 * 1024);

// Reads a whole text file that is a regular file within the rules. Returns
// nothing when it cannot, and, when asked, a short reason a user can read
// (the system's own, such as "Permission denied").
std::optional<QString> readTextFile(const QString& path, QString* error = nullptr,
                                    const FileRules& rules = {});
// The same file's bytes, undecoded.
std::optional<QByteArray> readFileBytes(const QString& path, QString* error = nullptr,
                                        const FileRules& rules = {});

// Replaces a file with the given text through a temporary file in the same
// folder and a rename: a failed write, a full disk included, leaves the
// previous file whole. A path that is not a regular file (a link, unless the
// rules follow links, a folder, a pipe) is refused and left alone. On failure
// returns false and, when asked, a short reason a user can read.
bool writeTextFile(const QString& path, const QString& text, QString* error = nullptr,
                   const FileRules& rules = {});
// The same for a text read a stretch at a time: the file gets the very bytes
// encodeText() would give the whole text.
bool writeTextFile(const QString& path, const TextReader& text, QString* error = nullptr,
                   const FileRules& rules = {});

// Why an entry cannot be read or replaced as a regular file, as the end of
// a sentence about it ("is a link to another file"): empty when it is one,
// does not exist or cannot be looked at.
QString notARegularFile(const QString& path, const FileRules& rules = {});

// Makes a write beyond the process's file-size limit fail with "File too
// large", which writeTextFile reports, instead of the system ending the
// program with SIGXFSZ and taking the unsaved text with it. For main().
void reportFileSizeLimitAsError();

} // namespace platform
