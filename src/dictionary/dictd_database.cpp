#include "dictionary/dictd_database.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace dictionary {

namespace {

int dictdDigit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Folds a headword as it stands in an index line. Newer dictfmt writes folded
// indexes already folded; older ones kept the headword as typed and relied on
// the comparison to fold it. Bytes beyond ASCII are parts of letters in a
// UTF-8 database and are kept.
QByteArray foldIndexHeadword(QByteArrayView headword) {
    QByteArray folded;
    folded.reserve(headword.size());
    for (char ch : headword) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || isAsciiSpace(c))
            folded.append(ch);
        else if (isAsciiAlnum(c))
            folded.append(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    return folded;
}

int compareBytes(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), static_cast<size_t>(n)) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

std::optional<qint64> decodeDictdNumber(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > 10) return std::nullopt;
    qint64 value = 0;
    for (char c : digits) {
        const int d = dictdDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 64 + d;
    }
    return value;
}

QString foldDictdHeadword(const QString& word) {
    QString folded;
    folded.reserve(word.size());
    for (QChar c : word.toLower()) {
        if (c.isLetterOrNumber() || c.isSpace()) folded.append(c);
    }
    return folded;
}

// --- DictdIndex ---

std::unique_ptr<DictdIndex> DictdIndex::open(const QString& path, QString* error) {
    std::unique_ptr<DictdIndex> index(new DictdIndex);
    index->file_.setFileName(path);
    if (!index->file_.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, index->file_.errorString());
        return nullptr;
    }
    index->size_ = index->file_.size();
    if (index->size_ > 0) {
        index->data_ = reinterpret_cast<const char*>(index->file_.map(0, index->size_));
        if (!index->data_) {
            *error = QStringLiteral("%1: %2").arg(path, index->file_.errorString());
            return nullptr;
        }
    }
    // A file that is not an index at all is told at once rather than by
    // every word seeming to be missing.
    if (index->size_ == 0 || !index->locationAt(0)) {
        *error = QStringLiteral("%1: not a dictionary index").arg(path);
        return nullptr;
    }
    // The style is told by marker entries that dictfmt writes into the index.
    const auto allChars = index->hasLine("00-database-allchars");
    const auto utf8 =
        allChars ? index->hasLine(*allChars ? "00-database-utf8" : "00databaseutf8") : allChars;
    if (!utf8) {
        *error = QStringLiteral("%1: damaged index").arg(path);
        return nullptr;
    }
    index->allChars_ = *allChars;
    index->utf8_ = *utf8;
    return index;
}

qint64 DictdIndex::lineEnd(qint64 lineStart) const {
    const void* nl = std::memchr(data_ + lineStart, '\n', static_cast<size_t>(size_ - lineStart));
    return nl ? static_cast<const char*>(nl) - data_ : size_;
}

QByteArrayView DictdIndex::headwordAt(qint64 lineStart) const {
    const qint64 end = lineEnd(lineStart);
    const void* tab = std::memchr(data_ + lineStart, '\t', static_cast<size_t>(end - lineStart));
    const qint64 stop = tab ? static_cast<const char*>(tab) - data_ : end;
    return QByteArrayView(data_ + lineStart, stop - lineStart);
}

QByteArray DictdIndex::key(const QString& word) const {
    const QString w = allChars_ ? word.toLower() : foldDictdHeadword(word);
    return utf8_ ? w.toUtf8() : w.toLatin1();
}

std::optional<DictdIndex::Location> DictdIndex::locationAt(qint64 lineStart) const {
    const QByteArrayView text(data_ + lineStart, lineEnd(lineStart) - lineStart);
    const qsizetype tab1 = text.indexOf('\t');
    const qsizetype tab2 = tab1 > 0 ? text.indexOf('\t', tab1 + 1) : -1;
    if (tab2 < 0) return std::nullopt;
    qsizetype tab3 = text.indexOf('\t', tab2 + 1);
    if (tab3 < 0) tab3 = text.size();
    const auto offset = decodeDictdNumber(text.sliced(tab1 + 1, tab2 - tab1 - 1));
    const auto length = decodeDictdNumber(text.sliced(tab2 + 1, tab3 - tab2 - 1));
    if (!offset || !length) return std::nullopt;
    return Location{*offset, *length};
}

// The start of the first line whose headword is not below key (size_ when
// there is none). Lines below lo are below key; lines from hi on are not.
// Every line the search looks at must be an index line, so a damaged file is
// reported instead of answering "no entry".
std::optional<qint64> DictdIndex::lowerBound(QByteArrayView key, bool whole) const {
    qint64 lo = 0;
    qint64 hi = size_;
    while (lo < hi) {
        qint64 start = lo + (hi - lo) / 2;
        while (start > lo && data_[start - 1] != '\n')
            --start;
        if (!locationAt(start)) return std::nullopt;
        const QByteArrayView head = headwordAt(start);
        const int c = whole ? compareBytes(head, key) : compareBytes(foldIndexHeadword(head), key);
        if (c < 0)
            lo = std::min(lineEnd(start) + 1, size_);
        else
            hi = start;
    }
    return lo;
}

std::optional<bool> DictdIndex::hasLine(QByteArrayView headword) const {
    // Markers are looked for as they stand, whatever the style.
    const auto at = lowerBound(headword, true);
    if (!at) return std::nullopt;
    return *at < size_ && headwordAt(*at) == headword;
}

bool DictdIndex::find(const QString& word, QList<Location>* found, QString* error) const {
    found->clear();
    const QByteArray k = key(word);
    if (k.isEmpty()) return true;
    const auto first = lowerBound(k, allChars_);
    if (!first) {
        *error = QStringLiteral("%1: damaged index").arg(file_.fileName());
        return false;
    }
    for (qint64 line = *first; line < size_;) {
        const qint64 end = lineEnd(line);
        const QByteArrayView head = headwordAt(line);
        const bool same = allChars_ ? head == QByteArrayView(k) : foldIndexHeadword(head) == k;
        if (!same) break;
        const auto at = locationAt(line);
        if (!at) {
            *error =
                QStringLiteral("%1: malformed index line for \"%2\"").arg(file_.fileName(), word);
            return false;
        }
        if (!found->contains(*at)) found->append(*at);
        line = end + 1;
    }
    return true;
}

// --- DictdData ---

struct DictdData::Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
};

DictdData::~DictdData() = default;

std::unique_ptr<DictdData> DictdData::open(const QString& path, QString* error) {
    std::unique_ptr<DictdData> data(new DictdData);
    data->file_.setFileName(path);
    if (!data->file_.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, data->file_.errorString());
        return nullptr;
    }
    const QByteArray magic = data->file_.peek(2);
    if (magic == QByteArray("\x1f\x8b", 2)) {
        if (!data->readDictzipHeader(error)) return nullptr;
    }
    return data;
}

// The gzip header of a dictzip file: its extra field holds the subfield "RA"
// (version 1, the uncompressed chunk length, the chunk count, then each
// chunk's compressed size); the chunks follow the rest of the header.
bool DictdData::readDictzipHeader(QString* error) {
    const QString path = file_.fileName();
    auto fail = [&](const char* why) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLatin1(why));
        return false;
    };
    const QByteArray head = file_.read(12);
    if (head.size() < 12 || static_cast<unsigned char>(head[2]) != 8)
        return fail("not a gzip file");
    const auto flags = static_cast<unsigned char>(head[3]);
    if (!(flags & 0x04)) return fail("gzip file without a dictzip chunk table");
    const int xlen = static_cast<unsigned char>(head[10]) | static_cast<unsigned char>(head[11])
                                                                << 8;
    const QByteArray extra = file_.read(xlen);
    if (extra.size() < xlen) return fail("truncated gzip header");
    auto u16 = [&](qsizetype at) {
        return static_cast<unsigned char>(extra[at]) | static_cast<unsigned char>(extra[at + 1])
                                                           << 8;
    };
    QList<int> sizes;
    for (qsizetype at = 0; at + 4 <= xlen;) {
        const int len = u16(at + 2);
        if (at + 4 + len > xlen) return fail("bad gzip extra field");
        if (extra[at] == 'R' && extra[at + 1] == 'A' && len >= 6) {
            const int version = u16(at + 4);
            chunkLength_ = u16(at + 6);
            const int count = u16(at + 8);
            if (version != 1 || chunkLength_ == 0 || len < 6 + 2 * count)
                return fail("bad dictzip chunk table");
            for (int i = 0; i < count; ++i)
                sizes.append(u16(at + 10 + 2 * i));
        }
        at += 4 + len;
    }
    if (chunkLength_ == 0) return fail("gzip file without a dictzip chunk table");
    qint64 pos = 12 + xlen;
    auto skipZeroTerminated = [&]() {
        for (;;) {
            char c;
            if (!file_.seek(pos) || !file_.getChar(&c)) return false;
            ++pos;
            if (c == 0) return true;
        }
    };
    if ((flags & 0x08) && !skipZeroTerminated()) return fail("truncated gzip header");
    if ((flags & 0x10) && !skipZeroTerminated()) return fail("truncated gzip header");
    if (flags & 0x02) pos += 2;
    chunkStarts_.append(pos);
    for (int s : sizes)
        chunkStarts_.append(chunkStarts_.last() + s);
    // The gzip trailer (CRC-32, then the uncompressed size modulo 2^32)
    // follows the chunks; the size tells how long the last chunk must be.
    const qint64 trailer = chunkStarts_.last();
    if (trailer + 8 > file_.size()) return fail("truncated dictzip file");
    QByteArray isize;
    if (file_.seek(file_.size() - 4)) isize = file_.read(4);
    if (isize.size() != 4) return fail("truncated dictzip file");
    quint32 total = 0;
    for (int i = 3; i >= 0; --i)
        total = total << 8 | static_cast<unsigned char>(isize[i]);
    const qint64 chunks = chunkStarts_.size() - 1;
    const quint32 beforeLast = static_cast<quint32>((chunks > 0 ? chunks - 1 : 0) * chunkLength_);
    lastChunkLength_ = chunks > 0 ? static_cast<qint64>(total - beforeLast) : 0;
    if (chunks > 0 ? lastChunkLength_ < 1 || lastChunkLength_ > chunkLength_ : total != 0)
        return fail("chunk table does not match the file's size");
    dataSize_ = chunks > 0 ? (chunks - 1) * chunkLength_ + lastChunkLength_ : 0;
    dictzip_ = true;
    inflater_ = std::make_unique<Inflater>();
    if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) return fail("cannot start zlib");
    inflater_->ready = true;
    return true;
}

bool DictdData::read(qint64 offset, qint64 length, QByteArray* out, QString* error) {
    out->clear();
    const QString path = file_.fileName();
    if (offset < 0 || length < 0) {
        *error = QStringLiteral("%1: bad entry position").arg(path);
        return false;
    }
    // No definition comes near this; an index line that says otherwise is
    // damaged, and believing it would build a text of any size.
    if (length > MaxEntryBytes) {
        *error = QStringLiteral("%1: entry too long to be a definition").arg(path);
        return false;
    }
    const qint64 size = dictzip_ ? dataSize_ : file_.size();
    if (offset > size || length > size - offset) {
        *error = QStringLiteral("%1: entry beyond the end of the file").arg(path);
        return false;
    }
    if (dictzip_) return readChunks(offset, length, out, error);
    if (!file_.seek(offset)) {
        *error = QStringLiteral("%1: %2").arg(path, file_.errorString());
        return false;
    }
    *out = file_.read(length);
    if (out->size() != length) {
        *error = QStringLiteral("%1: %2").arg(path, file_.errorString());
        return false;
    }
    return true;
}

// Inflates one chunk into cachedText_. Every chunk but the last holds
// exactly the chunk length, the last one the rest of the size the trailer
// gives: a chunk of any other length would shift the text of every chunk
// after it within an entry, so it is damage.
bool DictdData::inflateChunk(qint64 chunk, QString* error) {
    const QString path = file_.fileName();
    cachedChunk_ = -1;
    const qint64 start = chunkStarts_[chunk];
    const qint64 size = chunkStarts_[chunk + 1] - start;
    QByteArray packed;
    if (file_.seek(start)) packed = file_.read(size);
    if (packed.size() != size) {
        *error = QStringLiteral("%1: %2").arg(path, file_.errorString());
        return false;
    }
    const qint64 expected = chunk + 1 == chunkStarts_.size() - 1 ? lastChunkLength_ : chunkLength_;
    // One byte more than expected, so that a chunk that inflates long shows.
    QByteArray plain(expected + 1, Qt::Uninitialized);
    z_stream& z = inflater_->stream;
    inflateReset(&z);
    z.next_in = reinterpret_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(plain.data());
    z.avail_out = static_cast<uInt>(plain.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
        *error = QStringLiteral("%1: damaged compressed data").arg(path);
        return false;
    }
    plain.truncate(plain.size() - z.avail_out);
    if (plain.size() != expected) {
        *error = QStringLiteral("%1: compressed chunk %2 holds %3 bytes instead of %4")
                     .arg(path)
                     .arg(chunk)
                     .arg(plain.size())
                     .arg(expected);
        return false;
    }
    cachedChunk_ = chunk;
    cachedText_ = plain;
    return true;
}

bool DictdData::readChunks(qint64 offset, qint64 length, QByteArray* out, QString* error) {
    if (length == 0) return true;
    const qint64 first = offset / chunkLength_;
    const qint64 last = (offset + length - 1) / chunkLength_;
    QByteArray text;
    text.reserve((last - first + 1) * chunkLength_);
    for (qint64 chunk = first; chunk <= last; ++chunk) {
        if (chunk != cachedChunk_ && !inflateChunk(chunk, error)) return false;
        text += cachedText_;
    }
    *out = text.mid(offset - first * chunkLength_, length);
    return true;
}

// --- DictdDatabase ---

std::unique_ptr<DictdDatabase> DictdDatabase::open(const QString& indexPath,
                                                   const QString& dataPath, QString* error) {
    auto db = std::make_unique<DictdDatabase>();
    db->index_ = DictdIndex::open(indexPath, error);
    if (!db->index_) return nullptr;
    db->data_ = DictdData::open(dataPath, error);
    if (!db->data_) return nullptr;
    return db;
}

bool DictdDatabase::define(const QString& word, QStringList* entries, QString* error) {
    entries->clear();
    QList<DictdIndex::Location> found;
    if (!index_->find(word, &found, error)) return false;
    for (const auto& at : found) {
        QByteArray bytes;
        if (!data_->read(at.offset, at.length, &bytes, error)) return false;
        entries->append(index_->utf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
    }
    return true;
}

} // namespace dictionary
