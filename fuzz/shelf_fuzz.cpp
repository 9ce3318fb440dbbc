// Book files and pointer files: a book stored and loaded again keeps its text
// and its reading position, and a book file put on the shelf by other means
// reads the same after the program has stored it once.
#include "fuzz_support.h"
#include "shelf/bookshelf_store.h"

#include <QStringDecoder>

namespace {

const QString Title = QStringLiteral("Fuzzed Book");

shelf::StoredBook load() {
    const auto book = shelf::loadBook(shelf::bookFileName(Title), shelf::pointerFileName(Title));
    FUZZ_CHECK(book.has_value());
    return *book;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int position = int(fuzz::takeU32(data, size));
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // A text the program made: any valid Unicode, a leading U+FEFF included.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    FUZZ_CHECK(shelf::storeBook(Title, text, 0, position));
    const shelf::StoredBook stored = load();
    FUZZ_CHECK(stored.text == text);
    FUZZ_CHECK(stored.position == std::clamp(position, 0, int(text.size())));

    // A book file as it came from elsewhere: whatever it decodes to survives
    // a store and a load unchanged.
    shelf::deleteBook(Title);
    fuzz::writeBytes(shelf::pathInShelf(shelf::bookFileName(Title)), bytes);
    const shelf::StoredBook foreign = load();
    FUZZ_CHECK(foreign.position >= 0 && foreign.position <= foreign.text.size());
    FUZZ_CHECK(shelf::storeBook(Title, foreign.text, 0, foreign.position));
    const shelf::StoredBook again = load();
    FUZZ_CHECK(again.text == foreign.text);
    FUZZ_CHECK(again.position == foreign.position);
    shelf::deleteBook(Title);
    return 0;
}
