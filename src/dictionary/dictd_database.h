#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace dictionary {

// dictd's numbers in the index: base 64 with the digits A-Z, a-z, 0-9, +, /,
// most significant first. Nothing for an empty text, a foreign digit or a
// value that does not fit in 63 bits.
std::optional<qint64> decodeDictdNumber(QByteArrayView digits);

// The headword key of a folded index: letters, digits and white space only,
// in lower case. Dictionaries made without --allchars are searched with it.
QString foldDictdHeadword(const QString& word);

// The .index file of a dictd database, searched in place: lines of
// "headword TAB offset TAB length", sorted as the database's style sorts
// them.
class DictdIndex {
public:
    struct Location {
        qint64 offset = 0;
        qint64 length = 0;
        bool operator==(const Location&) const = default;
    };

    // Nothing when the file cannot be opened or mapped, with the reason.
    static std::unique_ptr<DictdIndex> open(const QString& path, QString* error);

    // Every entry for word, in index order, each location once. False with a
    // reason when a matching line is malformed.
    bool find(const QString& word, QList<Location>* found, QString* error) const;

    // allchars: headwords compared whole; otherwise folded (see above).
    bool allChars() const { return allChars_; }
    bool utf8() const { return utf8_; }

private:
    DictdIndex() = default;
    QByteArray key(const QString& word) const;
    // whole: headwords compared as they stand, else folded first. Nothing
    // when a line met on the way is not an index line.
    std::optional<qint64> lowerBound(QByteArrayView key, bool whole) const;
    QByteArrayView headwordAt(qint64 lineStart) const;
    qint64 lineEnd(qint64 lineStart) const;
    // The entry of the line; nothing when it is not "headword TAB offset TAB
    // length" (more fields may follow).
    std::optional<Location> locationAt(qint64 lineStart) const;
    std::optional<bool> hasLine(QByteArrayView headword) const;

    QFile file_;
    const char* data_ = nullptr;
    qint64 size_ = 0;
    bool allChars_ = false;
    bool utf8_ = false;
};

// The .dict or .dict.dz file of a dictd database. A dictzip file is read by
// its chunk table: only the chunks that hold an entry are inflated.
class DictdData {
public:
    // The longest entry read: far beyond any real definition (WordNet's
    // longest is some 11 KB), far below what would strain memory.
    static constexpr qint64 MaxEntryBytes = 1024 * 1024;

    static std::unique_ptr<DictdData> open(const QString& path, QString* error);
    ~DictdData();

    // The bytes [offset, offset + length); false with a reason when they lie
    // outside the file, are longer than any entry, or the chunks do not
    // inflate to their lengths.
    bool read(qint64 offset, qint64 length, QByteArray* out, QString* error);

private:
    DictdData() = default;
    bool readDictzipHeader(QString* error);
    bool readChunks(qint64 offset, qint64 length, QByteArray* out, QString* error);
    bool inflateChunk(qint64 chunk, QString* error);

    QFile file_;
    bool dictzip_ = false;
    qint64 chunkLength_ = 0;
    qint64 lastChunkLength_ = 0;
    qint64 dataSize_ = 0;       // uncompressed
    QList<qint64> chunkStarts_; // compressed offsets; one more than chunks
    struct Inflater;
    std::unique_ptr<Inflater> inflater_;
    // The last inflated chunk: neighbouring look-ups often share it.
    qint64 cachedChunk_ = -1;
    QByteArray cachedText_;
};

// An index and its data file together.
class DictdDatabase {
public:
    static std::unique_ptr<DictdDatabase> open(const QString& indexPath, const QString& dataPath,
                                               QString* error);

    // The text of every entry for word (empty when there is none). False with
    // a reason when the database cannot give an entry it lists.
    bool define(const QString& word, QStringList* entries, QString* error);

private:
    std::unique_ptr<DictdIndex> index_;
    std::unique_ptr<DictdData> data_;
};

} // namespace dictionary
