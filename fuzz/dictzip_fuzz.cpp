// The dictd data reader, plain or dictzip: a span that reads at all reads the
// same as its two halves read one after the other, and never longer than asked.
#include "dictionary/dictd_database.h"
#include "fuzz_support.h"

using dictionary::DictdData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input: where to read (offset, length, split point), then the file.
    const qint64 offset = fuzz::takeU32(data, size) % (1u << 20);
    const qint64 length = fuzz::takeU32(data, size) % (1u << 16);
    const qint64 split = length ? fuzz::takeU32(data, size) % (length + 1) : 0;
    const QString path = fuzz::privateHome() + QStringLiteral("/fuzz.dict.dz");
    fuzz::writeBytes(path, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    QString error;
    const std::unique_ptr<DictdData> file = DictdData::open(path, &error);
    if (!file) return 0;
    QByteArray whole;
    if (!file->read(offset, length, &whole, &error)) return 0;
    FUZZ_CHECK(whole.size() == length);

    // Halves read in the other order, so neither comes from the chunk cache
    // the whole read filled in the order it was filled.
    QByteArray second, first;
    FUZZ_CHECK(file->read(offset + split, length - split, &second, &error));
    FUZZ_CHECK(file->read(offset, split, &first, &error));
    FUZZ_CHECK(first + second == whole);
    return 0;
}
