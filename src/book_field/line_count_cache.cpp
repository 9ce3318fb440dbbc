/*
 * Stores the display line count of each paragraph of a book in a cache folder, one file per key,
 * and fingerprints a book's text so that a key can be made from it. The write() function encodes
 * the counts, adds an MD5 of the bytes, saves the file whole, then prunes the folder by recency,
 * and read() accepts a file only if every part matches. TextDigest hashes the text in pieces of
 * PieceSize bytes and counts separators per piece. TextDigestRun builds the same digest on a
 * background thread, fed through a bounded queue; call finish() before digest(), which joins that
 * thread.
 */
#include "book_field/line_count_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace book_field {

namespace lineCountCache {

namespace {

// A file: magic and format, the key it was made for, the number of
// paragraphs, one byte a count (Escape and four bytes for a count that does
// not fit), and an MD5 of all before it.
constexpr char Magic[] = {'P', 'V', 'L', 'C', 1};
constexpr int MagicSize = int(sizeof Magic);
constexpr unsigned char Escape = 255;
constexpr int ChecksumSize = 16;
// Far more lines than any paragraph a reader could scroll through.
constexpr quint32 MostLines = 1u << 24;
const QString Suffix = QStringLiteral(".counts");

// Magic, a four-byte key length, the key, then an eight-byte paragraph count: a 20-byte key gives
// 5 + 4 + 20 + 8 = 37.
qint64 headerSize(const QByteArray& key) {
    return MagicSize + 4 + key.size() + 8;
}

// Writes the low byte first; 0x0102 in four bytes becomes 02 01 00 00. numberAt() reads it back.
void appendNumber(QByteArray& bytes, quint64 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// Walks from the highest byte down, so each shift moves earlier bytes up into place.
quint64 numberAt(const char* at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    return value;
}

// Keeps the most recently used files within the bounds; the newest, just
// written, always stays. Leftovers of a write cut off long ago go too.
void prune(const QString& folder, const QString& newest) {
    const QFileInfo written(newest);
    // The newest file is counted before the listing, so it takes up the first place and its bytes
    // are spent first.
    qint64 bytes = written.size();
    int kept = 1;
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    // One listing, its names told apart by their ends: a name filter would
    // build and compile a pattern in the middle of a count, for each filter.
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time)) {
        const QString name = file.fileName();
        if (name == written.fileName()) continue;
        if (name.endsWith(Suffix)) {
            bytes += file.size();
            // The listing comes newest first and bytes keeps growing even for removed files, so
            // once the limit is passed every older file goes.
            if (kept < MaxFiles && bytes <= MaxBytes)
                ++kept;
            else
                QFile::remove(file.filePath());
        } else if (!file.isHidden() && name.contains(Suffix + u'.') &&
                   file.lastModified() < dayAgo) {
            // Left by a save stopped half-way.
            QFile::remove(file.filePath());
        }
    }
}

} // namespace

QString defaultFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Empty when the platform offers no cache location; read() then gives nothing and write()
    // fails.
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/line-counts");
}

QString fileOf(const QString& folder, const QByteArray& key) {
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Blake2b_256);
    // The name uses the first 16 bytes of the hash, as 32 hex digits, so the file itself still
    // holds the key, and read() compares it.
    return folder + u'/' + QString::fromLatin1(name.toHex().left(32)) + Suffix;
}

std::optional<std::vector<int>> read(const QString& folder, const QByteArray& key,
                                     qsizetype paragraphs) {
    if (folder.isEmpty() || paragraphs <= 0) return std::nullopt;
    QFile file(fileOf(folder, key));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Each count takes one byte, or five when escaped, so a file is at most four bytes a paragraph
    // over the least. With a 20-byte key and 100 paragraphs, that is 153 to 553 bytes. The size is
    // checked before anything is read.
    const qint64 least = headerSize(key) + paragraphs + ChecksumSize;
    const qint64 most = least + 4 * qint64(paragraphs);
    if (file.size() < least || file.size() > most) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() may return other than the size reported, so the bounds are checked again.
    if (bytes.size() < least || bytes.size() > most) return std::nullopt;
    const qsizetype body = bytes.size() - ChecksumSize;
    if (QCryptographicHash::hash(QByteArrayView(bytes).first(body), QCryptographicHash::Md5) !=
        QByteArrayView(bytes).sliced(body))
        return std::nullopt;
    const char* at = bytes.constData();
    if (QByteArrayView(at, MagicSize) != QByteArrayView(Magic, MagicSize)) return std::nullopt;
    at += MagicSize;
    if (numberAt(at, 4) != quint64(key.size()) || QByteArrayView(at + 4, key.size()) != key)
        return std::nullopt;
    at += 4 + key.size();
    if (numberAt(at, 8) != quint64(paragraphs)) return std::nullopt;
    at += 8;
    const char* const end = bytes.constData() + body;
    std::vector<int> counts;
    counts.reserve(size_t(paragraphs));
    while (at < end && qsizetype(counts.size()) < paragraphs) {
        quint32 lines = static_cast<unsigned char>(*at++);
        // An escaped count below Escape is refused, so each count has one encoding only, the one
        // write() gives.
        if (lines == Escape) {
            if (end - at < 4) return std::nullopt;
            lines = quint32(numberAt(at, 4));
            at += 4;
            if (lines < Escape || lines > MostLines) return std::nullopt;
        }
        if (lines == 0) return std::nullopt;
        counts.push_back(int(lines));
    }
    // Leftover bytes and too few counts both make the file unusable.
    if (at != end || qsizetype(counts.size()) != paragraphs) return std::nullopt;
    // Used now: the pruning keeps the files of the books being read.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return counts;
}

bool write(const QString& folder, const QByteArray& key, const std::vector<int>& counts) {
    if (folder.isEmpty() || counts.empty() || !QDir().mkpath(folder)) return false;
    QByteArray bytes;
    bytes.reserve(headerSize(key) + qsizetype(counts.size()) + ChecksumSize);
    bytes.append(Magic, MagicSize);
    appendNumber(bytes, quint64(key.size()), 4);
    bytes.append(key);
    appendNumber(bytes, counts.size(), 8);
    for (const int lines : counts) {
        // One count out of range fails the whole write before any file is opened.
        if (lines <= 0 || quint32(lines) > MostLines) return false;
        if (lines < Escape) {
            bytes.append(char(lines));
        } else {
            bytes.append(char(Escape));
            appendNumber(bytes, quint32(lines), 4);
        }
    }
    // The MD5 covers every byte before it, magic included.
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    const QString path = fileOf(folder, key);
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit(), so a reader sees the old file or the whole new
    // one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    prune(folder, path);
    return true;
}

} // namespace lineCountCache

// One piece per PieceSize bytes, rounded up and never fewer than one. Each piece's slots stay
// empty until digest() is called for it.
TextDigest::TextDigest(QByteArrayView text, char separator)
    : text_(text), separator_(separator), size_(text.size()),
      digests_(size_t(std::max<qsizetype>(1, (text.size() + PieceSize - 1) / PieceSize))),
      separators_(digests_.size(), 0), sizes_(digests_.size(), 0) {}

// Starts with no pieces; add() appends them in text order.
TextDigest::TextDigest(char separator) : separator_(separator) {}

void TextDigest::digest(int piece) {
    const qsizetype from = qsizetype(piece) * PieceSize;
    const QByteArrayView part = text_.sliced(from, std::min(PieceSize, text_.size() - from));
    digests_[size_t(piece)] = QCryptographicHash::hash(part, QCryptographicHash::Blake2b_256);
    separators_[size_t(piece)] = part.count(separator_);
    sizes_[size_t(piece)] = part.size();
}

void TextDigest::add(QByteArray digest, qsizetype separators, qsizetype size) {
    digests_.push_back(std::move(digest));
    separators_.push_back(separators);
    sizes_.push_back(size);
    size_ += size;
}

// Hashes the piece digests in order. Empty text gives the same result both ways: the text
// constructor makes one piece, the hash of nothing, and an empty list adds that same hash here.
QByteArray TextDigest::result() const {
    QCryptographicHash whole(QCryptographicHash::Blake2b_256);
    if (digests_.empty())
        whole.addData(QCryptographicHash::hash({}, QCryptographicHash::Blake2b_256));
    for (const QByteArray& piece : digests_)
        whole.addData(piece);
    return whole.result();
}

qsizetype TextDigest::paragraphs() const {
    // One more paragraph than separators: "a\nb\n" with '\n' gives 3.
    qsizetype count = 1;
    for (const qsizetype n : separators_)
        count += n;
    return count;
}

bool TextDigest::isPiece(int piece, QByteArrayView digest, qsizetype size) const {
    return piece >= 0 && piece < pieces() && sizes_[size_t(piece)] == size &&
           digests_[size_t(piece)] == digest;
}

namespace {

// Background work: the window goes first.
void yieldToTheWindow() {
#ifdef Q_OS_LINUX
    // On Linux this lowers the priority of this thread only, to niceness 5; a failure is ignored.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
}

} // namespace

TextDigestRun::TextDigestRun(char separator) : separator_(separator), digest_(separator) {
    threads_.emplace_back([this] {
        yieldToTheWindow();
        digestGiven();
    });
}

void TextDigestRun::add(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    std::unique_lock lock(givenMutex_);
    // A thread that falls behind is waited for: the stretches given stay few
    // however long the text.
    givenChanged_.wait(lock, [this] { return given_.size() < MostGiven; });
    // The bytes are copied, so the caller's buffer may go once add() returns.
    given_.push_back(bytes.toByteArray());
    givenChanged_.notify_all();
}

void TextDigestRun::finish() {
    const std::lock_guard lock(givenMutex_);
    // The thread still digests what is queued, then ends.
    finished_ = true;
    givenChanged_.notify_all();
}

void TextDigestRun::digestGiven() {
    // Each piece is digested as its bytes arrive, in whatever stretches.
    QCryptographicHash piece(QCryptographicHash::Blake2b_256);
    qsizetype filled = 0;
    qsizetype separators = 0;
    for (;;) {
        QByteArray stretch;
        {
            std::unique_lock lock(givenMutex_);
            // Cancelling is checked first, so the destructor stops the thread even with stretches
            // queued.
            givenChanged_.wait(lock, [this] { return cancelled_ || finished_ || !given_.empty(); });
            if (cancelled_) return;
            if (given_.empty()) break;
            stretch = std::move(given_.front());
            given_.pop_front();
            // Wakes an add() waiting for room in the queue.
            givenChanged_.notify_all();
        }
        for (QByteArrayView rest(stretch); !rest.isEmpty();) {
            // Cuts at the same piece boundaries as the text constructor, so the digests match.
            // With filled at PieceSize - 10 and a 30-byte stretch, 10 bytes end the piece and 20
            // begin the next.
            const QByteArrayView part =
                rest.first(std::min(rest.size(), TextDigest::PieceSize - filled));
            piece.addData(part);
            separators += part.count(separator_);
            filled += part.size();
            rest = rest.sliced(part.size());
            if (filled == TextDigest::PieceSize) {
                digest_.add(piece.result(), separators, filled);
                piece.reset();
                filled = 0;
                separators = 0;
            }
        }
    }
    // A shorter last piece, as in the text constructor.
    if (filled > 0) digest_.add(piece.result(), separators, filled);
}

TextDigestRun::~TextDigestRun() {
    {
        const std::lock_guard lock(givenMutex_);
        // Queued stretches are dropped; the digest stays incomplete.
        cancelled_ = true;
        givenChanged_.notify_all();
    }
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

const TextDigest& TextDigestRun::digest() {
    // The join waits for the thread to end, which happens only after finish() or cancelling. The
    // mutex keeps two callers from joining at once.
    const std::lock_guard lock(joining_);
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    return digest_;
}

} // namespace book_field
