#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace book_field {

// Display-line counts of every paragraph of a text at one width and font,
// kept between runs, so that reopening a book with the same window skips
// counting its lines. One small file per text and setting in the user's cache
// folder, named after its key and holding the key itself; a file that is
// missing, cut short, damaged or made for another key or text reads as
// nothing, and a folder that cannot be written keeps nothing.
namespace lineCountCache {

// The folder counts are kept in unless a field is given another:
// "line-counts" in the user's cache folder; empty when there is none.
QString defaultFolder();

// The folder keeps the most recently used files within both bounds.
inline constexpr int MaxFiles = 40;
inline constexpr qint64 MaxBytes = 32 * 1024 * 1024;

// The file a key's counts are kept in.
QString fileOf(const QString& folder, const QByteArray& key);

// The counts kept under key, when they are whole and there is one for each
// of paragraphs paragraphs. Safe on any thread.
std::optional<std::vector<int>> read(const QString& folder, const QByteArray& key,
                                     qsizetype paragraphs);

// Keeps counts under key, replacing the file whole, and drops the least
// recently used files beyond the bounds. False when nothing could be kept.
// Safe on any thread.
bool write(const QString& folder, const QByteArray& key, const std::vector<int>& counts);

} // namespace lineCountCache

// A digest of a text and the number of its paragraphs, worked out in pieces
// that any threads may share: the same text gives the same digest however
// the pieces are shared out.
class TextDigest {
public:
    // The text is cut into pieces of this many bytes, the last one shorter.
    static constexpr qsizetype PieceSize = 1 << 19;

    TextDigest(QByteArrayView text, char separator);
    // A digest of a text whose pieces are given in order by add().
    explicit TextDigest(char separator);

    int pieces() const { return int(digests_.size()); }
    // Digests one piece. Different pieces may be digested at the same time.
    void digest(int piece);
    // Takes the digest of the next piece of a text digested piece by piece:
    // PieceSize bytes, but for the last. A text of no piece at all is empty.
    void add(QByteArray digest, qsizetype separators, qsizetype size);

    // Once every piece is digested: the digest of the whole text, the number
    // of paragraphs the separator divides it into, and its size in bytes.
    QByteArray result() const;
    qsizetype paragraphs() const;
    qsizetype size() const { return size_; }
    // Whether a piece of this digest and size is the text's piece.
    bool isPiece(int piece, QByteArrayView digest, qsizetype size) const;

private:
    QByteArrayView text_;
    char separator_;
    qsizetype size_ = 0;
    std::vector<QByteArray> digests_;
    std::vector<qsizetype> separators_;
    std::vector<qsizetype> sizes_;
};

// A text's digest worked out on a background thread of its own while the
// text is given a stretch at a time by add(): the text is never held whole.
// finish() tells that all of it is given.
class TextDigestRun {
public:
    explicit TextDigestRun(char separator);
    ~TextDigestRun();
    TextDigestRun(const TextDigestRun&) = delete;
    TextDigestRun& operator=(const TextDigestRun&) = delete;

    void add(QByteArrayView bytes);
    void finish();

    // Waits until the digest is done: once finish() was called. Safe on any
    // thread.
    const TextDigest& digest();

private:
    void digestGiven();

    const char separator_;
    TextDigest digest_;
    std::vector<std::thread> threads_;
    std::mutex joining_;
    std::atomic<bool> cancelled_ = false;
    // A text given a stretch at a time: the stretches waiting for the thread.
    std::mutex givenMutex_;
    std::condition_variable givenChanged_;
    std::deque<QByteArray> given_;
    static constexpr size_t MostGiven = 2;
    bool finished_ = false;
};

} // namespace book_field
