/*
 * Tests the dictd reading layer under the window. It covers decoding of the index's base-64
 * numbers, look-ups in small fixture databases in both index styles, and the faults a damaged
 * index or dictzip file must report. It also covers suffix and exception rules for base forms, and
 * DictionaryService, which combines these with base-form fallback and entry formatting. Damaged
 * inputs come either from fixture files or from the dictzip helper, which builds gzip data in
 * memory, one independently inflatable chunk per block. The fault tests require failures to carry
 * a non-empty error and words outside the damage to keep reading.
 */
#include "dictionary/dictd_database.h"
#include "dictionary/dictd_morphology.h"
#include "dictionary/dictionary_service.h"
#include "dictionary_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using dictionary::DictdDatabase;
using dictionary::DictionaryService;

namespace {

// An unreadable file gives empty bytes, so a missing fixture shows up as a content mismatch rather
// than a crash.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate matters when a loop rewrites the same path with a shorter file; no tail of the earlier
// contents may remain. The ASSERT ends only this helper.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A dictzip file with chunks of chunkLength bytes, each deflated on its own
// as dictzip does, so that entries can span several chunks. The chunk
// numbered damaged, if any, is made from damagedLength bytes instead.
QByteArray dictzip(const QByteArray& text, int chunkLength, qsizetype damaged = -1,
                   int damagedLength = 0) {
    QByteArray chunks;
    QList<int> sizes;
    z_stream z{};
    // Negative window bits select raw deflate with no zlib wrapper. One stream is used for all
    // chunks. Z_FULL_FLUSH ends each chunk on a byte boundary and resets the history, so every
    // chunk inflates on its own. Z_FINISH closes the last chunk.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    for (qsizetype at = 0; at < text.size(); at += chunkLength) {
        // For the damaged chunk, a different number of bytes is deflated from the same offset.
        // With chunkLength 16, damaged 2 and damagedLength 10, chunk 2 inflates to 10 bytes,
        // though the table implies 16. With 24 it holds bytes 32 to 56, reaching into chunk 3's
        // text. The trailer still gives the CRC and length of the true text.
        QByteArray in = text.mid(at, at / chunkLength == damaged ? damagedLength : chunkLength);
        // The buffer is sized to hold one chunk's deflated bytes. Truncating by avail_out
        // afterwards keeps just what deflate wrote.
        QByteArray out(chunkLength * 2 + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        // The last chunk is the one whose end reaches the text's end. For 100 bytes in chunks of
        // 16, that is chunk 6 at offset 96, which holds 4 bytes.
        deflate(&z, at + chunkLength >= text.size() ? Z_FINISH : Z_FULL_FLUSH);
        out.truncate(out.size() - z.avail_out);
        sizes.append(static_cast<int>(out.size()));
        chunks += out;
    }
    deflateEnd(&z);
    // Little-endian 16-bit value, low byte first, as the gzip and RA fields store numbers.
    auto u16 = [](int v) { return QByteArray{1, char(v & 0xff)} + char((v >> 8) & 0xff); };
    // RA field: version 1, chunk length, chunk count, then each chunk's compressed size in order.
    // For 100 bytes in chunks of 16, the count is 7.
    QByteArray ra = u16(1) + u16(chunkLength) + u16(static_cast<int>(sizes.size()));
    for (int s : sizes)
        ra += u16(s);
    const QByteArray extra = QByteArray("RA") + u16(static_cast<int>(ra.size())) + ra;
    // The gzip header sets the extra-field flag, so a reader finds the RA field that follows the
    // length written next.
    QByteArray header("\x1f\x8b\x08\x04\0\0\0\0\x02\x03", 10);
    auto u32 = [&](quint32 v) { return u16(int(v & 0xffff)) + u16(int(v >> 16)); };
    const quint32 crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
    // The trailer holds the CRC-32 and the length of the whole uncompressed text, little-endian.
    // Readers can check the chunk table against this length.
    return header + u16(static_cast<int>(extra.size())) + extra + chunks + u32(crc) +
           u32(quint32(text.size()));
}

} // namespace

// Digits use the standard base-64 alphabet, most significant first: "FN" is 5*64 + 13 = 333.
// "AAAAAAAAAAA" is rejected though its value is 0, so the limit is on the count of digits, not the
// value. An empty string or any character outside the alphabet also gives nullopt.
TEST(DictdNumbers, DecodesBase64DigitsMostSignificantFirst) {
    const struct {
        const char* digits;
        std::optional<qint64> value;
    } cases[] = {
        {"A", 0},
        {"B", 1},
        {"/", 63},
        {"BA", 64},
        {"FN", 333},
        {"BaHYO", 26 * 64 * 64 * 64 + 7 * 64 * 64 + 24 * 64 + 14 + 64LL * 64 * 64 * 64},
        {"", std::nullopt},
        {"A*", std::nullopt},
        {"A\tB", std::nullopt},
        {"AAAAAAAAAAA", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionary::decodeDictdNumber(c.digits), c.value) << c.digits;
}

// Both index styles of the same tiny database: folded and dictzipped, and
// all characters with a plain .dict file.
class TinyDatabase : public ::testing::TestWithParam<const char*> {
protected:
    // open returns null and fills error on failure. The parameter is the fixture style name, for
    // both the index and the data file.
    void SetUp() override {
        QString error;
        db = DictdDatabase::open(dictfixtures::index(GetParam()), dictfixtures::data(GetParam()),
                                 &error);
        ASSERT_TRUE(db) << error.toStdString();
    }
    // EXPECT rather than ASSERT so the helper can still return the entries; a failed define is
    // recorded and yields whatever was gathered.
    QStringList define(const QString& word) {
        QStringList entries;
        QString error;
        EXPECT_TRUE(db->define(word, &entries, &error)) << error.toStdString();
        return entries;
    }
    std::unique_ptr<DictdDatabase> db;
};

TEST_P(TinyDatabase, FindsEveryEntryOfAWordAndNothingElse) {
    const QStringList apple = define(QStringLiteral("apple"));
    ASSERT_EQ(apple.size(), 1);
    EXPECT_TRUE(apple[0].startsWith(QStringLiteral("apple\n    n 1: fruit with red")))
        << apple[0].toStdString();
    EXPECT_TRUE(apple[0].endsWith(QStringLiteral("crisp whitish flesh\n")));

    // Two entries under one headword, in index order; capitals do not matter.
    const QStringList bank = define(QStringLiteral("Bank"));
    ASSERT_EQ(bank.size(), 2);
    EXPECT_TRUE(bank[0].contains(QStringLiteral("sloping land")));
    EXPECT_TRUE(bank[1].contains(QStringLiteral("financial institution")));

    // The same entry listed twice for the headword is given once.
    EXPECT_EQ(define(QStringLiteral("well-being")).size(), 1);
    EXPECT_EQ(define(QStringLiteral("o'clock")).size(), 1);

    // The first and last words of the index, and words around them.
    EXPECT_EQ(define(QStringLiteral("wa")).size(), 1);
    EXPECT_EQ(define(QStringLiteral("be")).size(), 1);
    // Prefixes ("appl", "ban"), a plural ("banks"), a leading space and words sorting past either
    // end all find nothing. Look-up here is an exact headword match with no base-form fallback.
    for (const char* missing : {"zebra", "'", "a", "ban", "banks", "zzzz", "appl", " apple"})
        EXPECT_TRUE(define(QString::fromLatin1(missing)).isEmpty()) << missing;
}

// Runs each TinyDatabase test once per fixture style.
INSTANTIATE_TEST_SUITE_P(IndexStyles, TinyDatabase, ::testing::Values("folded", "allchars"));

TEST(DictdDatabaseFaults, ReportsAnEntryOutsideTheDataAndADamagedFile) {
    QTemporaryDir dir;
    for (const char* style : {"folded", "allchars"}) {
        QByteArray index = readBytes(dictfixtures::index(style));
        // "\napple\t" is 7 bytes long, so at is the first digit of the offset field. Replacing it
        // with "ZZZZ" gives 25 * (64^3 + 64^2 + 64 + 1) = 6657625, past the data's end.
        const qsizetype at = index.indexOf("\napple\t") + 7;
        index.replace(at, index.indexOf('\t', at) - at, "ZZZZ");
        const QString indexPath = dir.filePath(QStringLiteral("bad.index"));
        writeBytes(indexPath, index);
        QString error;
        auto db = DictdDatabase::open(indexPath, dictfixtures::data(style), &error);
        ASSERT_TRUE(db) << error.toStdString();
        QStringList entries;
        EXPECT_FALSE(db->define(QStringLiteral("apple"), &entries, &error)) << style;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(entries.isEmpty());
        // The rest of the database is still usable.
        EXPECT_TRUE(db->define(QStringLiteral("bank"), &entries, &error));
        EXPECT_EQ(entries.size(), 2);
    }

    // A dictzip file cut short: its chunk table points past its end.
    const QByteArray packed = readBytes(dictfixtures::data("folded"));
    const QString cut = dir.filePath(QStringLiteral("cut.dict.dz"));
    // Dropping the last 40 bytes leaves the chunk table claiming more bytes than the file has, and
    // open itself reports it.
    writeBytes(cut, packed.left(packed.size() - 40));
    QString error;
    EXPECT_FALSE(DictdDatabase::open(dictfixtures::index("folded"), cut, &error));
    EXPECT_FALSE(error.isEmpty());

    // Chunks whose bytes are garbage do not inflate.
    QByteArray garbled = packed;
    // Bytes from 200 to 10 before the end are overwritten, leaving the header and chunk table
    // intact, so open succeeds. The failure shows only when a look-up inflates an overwritten
    // chunk.
    for (qsizetype i = garbled.size() - 200; i < garbled.size() - 10; ++i)
        garbled[i] = char(0xff);
    const QString bad = dir.filePath(QStringLiteral("bad.dict.dz"));
    writeBytes(bad, garbled);
    auto db = DictdDatabase::open(dictfixtures::index("folded"), bad, &error);
    ASSERT_TRUE(db);
    QStringList entries;
    EXPECT_FALSE(db->define(QStringLiteral("wa"), &entries, &error));
}

TEST(DictdDatabaseFaults, ReadsEntriesSpanningSeveralDictzipChunks) {
    QTemporaryDir dir;
    // With chunks of 16, the second entry starts in chunk 2 and runs through the 100 x's to the
    // end, covering several chunks.
    const QByteArray text =
        "first entry\nalpha\nsecond entry spans chunks: " + QByteArray(100, 'x') + "\nend\n";
    writeBytes(dir.filePath(QStringLiteral("s.dict.dz")), dictzip(text, 16));
    const qsizetype second = text.indexOf("second");
    // The inverse of decodeDictdNumber, for building index fields. do-while makes 0 come out as
    // "A" rather than empty.
    auto b64 = [](qint64 v) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QByteArray out;
        do {
            out.prepend(digits[v % 64]);
            v /= 64;
        } while (v);
        return out;
    };
    // Two index lines in sorted order. "first" covers [0, second) and "second" covers [second,
    // text end), so together they cover the whole text.
    writeBytes(dir.filePath(QStringLiteral("s.index")), "first\tA\t" + b64(second) + "\nsecond\t" +
                                                            b64(second) + "\t" +
                                                            b64(text.size() - second) + "\n");
    QString error;
    auto db = DictdDatabase::open(dir.filePath(QStringLiteral("s.index")),
                                  dir.filePath(QStringLiteral("s.dict.dz")), &error);
    ASSERT_TRUE(db) << error.toStdString();
    QStringList entries;
    ASSERT_TRUE(db->define(QStringLiteral("second"), &entries, &error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 1);
    // Compared as UTF-8 bytes, so the entry must equal the raw text exactly, newlines included.
    EXPECT_EQ(entries[0].toUtf8(), text.mid(second));
    // Back to an earlier chunk after a later one was read.
    ASSERT_TRUE(db->define(QStringLiteral("first"), &entries, &error));
    EXPECT_EQ(entries.value(0).toUtf8(), text.left(second));
}

// The damaged databases of fixtures/: each is reported as damage, never read
// as "no entry" or as the wrong text, and the words the damage does not reach
// are still defined.
TEST(DictdDatabaseFaults, DamagedFixturesAreReportedAndTheRestStillReads) {
    QString error;
    // The undamaged database's entries for "bank" are the reference that each damaged one must
    // still match.
    auto good =
        DictdDatabase::open(dictfixtures::index("folded"), dictfixtures::data("folded"), &error);
    ASSERT_TRUE(good);
    QStringList bank;
    ASSERT_TRUE(good->define(QStringLiteral("bank"), &bank, &error));
    ASSERT_EQ(bank.size(), 2);

    const QString dir = dictfixtures::dir() + QLatin1Char('/');
    const struct {
        const char* what;
        QString index;
        QString data;
        // A substring the error must contain, from open when word is null, otherwise from define
        // of word.
        const char* reason; // the open fails with it when there is no word
        const char* word;
    } cases[] = {
        {"a chunk that inflates short", dictfixtures::index("folded"),
         dir + QStringLiteral("shortchunk.dict.dz"), "holds 60 bytes instead of 64", "apple"},
        {"an entry longer than any definition", dir + QStringLiteral("huge.index"),
         dir + QStringLiteral("huge.dict.dz"), "entry too long", "apple"},
        {"an index that is garbage", dir + QStringLiteral("garbage.index"),
         dictfixtures::data("folded"), "not a dictionary index", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        auto db = DictdDatabase::open(c.index, c.data, &error);
        // A null word marks an index so broken that open itself must fail.
        if (!c.word) {
            EXPECT_FALSE(db);
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(db) << error.toStdString();
        QStringList entries;
        EXPECT_FALSE(db->define(QString::fromLatin1(c.word), &entries, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(entries.isEmpty());
        ASSERT_TRUE(db->define(QStringLiteral("bank"), &entries, &error)) << error.toStdString();
        EXPECT_EQ(entries, bank);
    }
}

TEST(DictdDatabaseFaults, EveryChunkMustInflateToItsLength) {
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; text.size() < 100; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    // 100 bytes in chunks of 16 make chunks 0 to 5 whole and chunk 6 hold bytes 96 to 100.
    text.truncate(100); // chunks of 16: six whole ones and a last one of 4
    const QString index = dir.filePath(QStringLiteral("t.index"));
    // "Bk" is 1*64 + 36 = 100 and "Bg" is 1*64 + 32 = 96, so "all" spans the whole text and "last"
    // only the final chunk.
    writeBytes(index, "all\tA\tBk\nlast\tBg\tE\n"); // [0, 100) and [96, 100)
    const QString data = dir.filePath(QStringLiteral("t.dict.dz"));
    QByteArray sizeMismatch = dictzip(text, 16);
    // The trailer's last four bytes are the uncompressed length, low byte first. Setting its low
    // byte to 90 declares 90 bytes, fewer than 7 chunks of 16 imply, so open must refuse the file.
    sizeMismatch[sizeMismatch.size() - 4] = char(90);
    const struct {
        const char* what;
        QByteArray file;
        bool opens;
        bool allReads;
        bool lastReads;
    } cases[] = {
        {"whole", dictzip(text, 16), true, true, true},
        {"a middle chunk short", dictzip(text, 16, 2, 10), true, false, true},
        {"a middle chunk long", dictzip(text, 16, 2, 24), true, false, true},
        {"the last chunk short", dictzip(text, 16, 6, 2), true, false, false},
        {"a size the chunk table cannot hold", sizeMismatch, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(data, c.file);
        QString error;
        auto db = DictdDatabase::open(index, data, &error);
        ASSERT_EQ(static_cast<bool>(db), c.opens) << error.toStdString();
        if (!db) continue;
        QStringList entries;
        EXPECT_EQ(db->define(QStringLiteral("all"), &entries, &error), c.allReads)
            << error.toStdString();
        // value(0) is empty when no entry was returned, so a failed read must also leave no text
        // behind.
        EXPECT_EQ(entries.value(0).toUtf8(), c.allReads ? text : QByteArray());
        EXPECT_EQ(db->define(QStringLiteral("last"), &entries, &error), c.lastReads)
            << error.toStdString();
        EXPECT_EQ(entries.value(0).toUtf8(), c.lastReads ? text.right(4) : QByteArray());
    }
}

TEST(DictdDatabaseFaults, AnIndexThatIsNotOneIsDamage) {
    QTemporaryDir dir;
    const QByteArray good = readBytes(dictfixtures::index("folded"));
    QByteArray middleGarbled = good;
    // Between the "bank" and "run" lines, every tab becomes a space, so those lines lose their
    // field separators.
    for (qsizetype i = good.indexOf("\nbank\t"); i < good.indexOf("\nrun\t"); ++i)
        if (middleGarbled[i] == '\t') middleGarbled[i] = ' ';
    QByteArray hugeLength = good;
    // The length field of "be" goes from "m" (38) to "//" (63*64 + 63 = 4095), beyond the data
    // file.
    hugeLength.replace("\nbe\tN4\tm\n", "\nbe\tN4\t//\n");
    const struct {
        const char* what;
        QByteArray index;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("Not an index.\nJust some words\n")},
        {"lines without their tabs", middleGarbled},
        {"a length beyond the data", hugeLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("x.index"));
        writeBytes(path, c.index);
        QString error;
        auto db = DictdDatabase::open(path, dictfixtures::data("folded"), &error);
        QStringList entries;
        // Damage counts as reported if it is found at open or at either look-up; || stops at the
        // first failure, which must leave an error.
        const bool reported = !db || (!db->define(QStringLiteral("bank"), &entries, &error) ||
                                      !db->define(QStringLiteral("be"), &entries, &error));
        EXPECT_TRUE(reported);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(WordNetMorphologyRules, ExceptionsComeBeforeTheSuffixRules) {
    dictionary::WordNetMorphology morphology(dictfixtures::morphology());
    // The exception list gives "be" first for "was", yet the plain suffix rule's "wa" is also
    // offered, so exceptions are listed before the rule results, not instead of them.
    EXPECT_EQ(morphology.baseForms(QStringLiteral("was")).value(0), QStringLiteral("be"));
    EXPECT_TRUE(morphology.baseForms(QStringLiteral("was")).contains(QStringLiteral("wa")));
    const struct {
        const char* word;
        const char* base;
    } rules[] = {{"books", "book"},      {"buses", "bus"},   {"boxes", "box"},
                 {"churches", "church"}, {"women", "woman"}, {"berries", "berry"},
                 {"hoped", "hope"},      {"walked", "walk"}, {"making", "make"},
                 {"walking", "walk"},    {"faster", "fast"}, {"nicest", "nice"},
                 {"wider", "wide"}};
    for (const auto& r : rules)
        EXPECT_TRUE(
            morphology.baseForms(QString::fromLatin1(r.word)).contains(QString::fromLatin1(r.base)))
            << r.word;
    // A suffix is never the whole word, and the word itself is no candidate.
    EXPECT_FALSE(morphology.baseForms(QStringLiteral("s")).contains(QString()));
    EXPECT_FALSE(morphology.baseForms(QStringLiteral("ing")).contains(QString()));
}

// Each test looks words up in a service of its own.
class DictionaryServiceTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so paths and errors set in one test do not
    // carry over.
    DictionaryService service;
};

// Each word has no entry of its own. The service finds its base form and prefixes a note naming
// both, then a blank line. "Ran" shows capitals do not stop the fallback.
TEST_F(DictionaryServiceTest, LooksUpBaseFormsWhenTheWordHasNoEntry) {
    service.usePaths(dictfixtures::paths("folded"));
    const struct {
        const char* word;
        const char* base;
        const char* text;
    } cases[] = {{"ran", "run", "move fast"},
                 {"children", "child", "young person"},
                 {"happier", "happy", "joy or pleasure"},
                 {"books", "book", "written work"},
                 {"was", "be", "the quality of being"},
                 {"Ran", "run", "move fast"}};
    for (const auto& c : cases) {
        const QString definition = service.textDefinition(QString::fromLatin1(c.word));
        EXPECT_TRUE(definition.startsWith(
            QStringLiteral("\"%1\" is a form of \"%2\".\n\n")
                .arg(QString::fromLatin1(c.word), QString::fromLatin1(c.base))))
            << definition.toStdString();
        EXPECT_TRUE(definition.contains(QString::fromLatin1(c.text))) << c.word;
        EXPECT_TRUE(service.lastError().isEmpty());
    }
    // Found as typed: no note, even where a rule would apply.
    EXPECT_TRUE(
        service.textDefinition(QStringLiteral("bank")).startsWith(QStringLiteral("Bank\n")));
    // An unknown word gives an empty text with no error, which is how callers tell "not found"
    // from a failed read.
    EXPECT_EQ(service.textDefinition(QStringLiteral("xyzzy")), QString());
    EXPECT_TRUE(service.lastError().isEmpty());
}

TEST_F(DictionaryServiceTest, TakesThePartOfTheTextAsked) {
    service.usePaths(dictfixtures::paths("allchars"));
    const QString apple = service.textDefinition(QStringLiteral("apple"));
    EXPECT_FALSE(apple.isEmpty());
    // Arguments are the text, a start and a length. A length of 0 or below takes the whole text;
    // (3, 5) picks "apple" out of "an apple a day". With no length, everything from the start is
    // taken.
    EXPECT_EQ(service.textDefinition(QStringLiteral("apple"), 0, 0), apple);
    EXPECT_EQ(service.textDefinition(QStringLiteral("apple"), 0, -3), apple);
    EXPECT_EQ(service.textDefinition(QStringLiteral("an apple a day"), 3, 5), apple);
    EXPECT_EQ(service.textDefinition(QStringLiteral("an apple"), 3), apple);
    EXPECT_EQ(service.textDefinition(QString()), QString());
}

TEST_F(DictionaryServiceTest, JoinsWrappedLinesAndDropsCrossReferenceBraces) {
    const QString entry =
        QStringLiteral("bank\n    n 1: a financial institution [syn: {depository financial\n"
                       "         institution}, {banking company}]\n    2: a long ridge\n");
    // A continuation line's leading spaces collapse into one space, joining the wrapped synonym.
    // Braces around cross-references are removed. Entries are separated by a blank line, and the
    // final newline is dropped. An empty list of entries gives an empty text.
    EXPECT_EQ(dictionary::formatDefinition(QStringLiteral("bank"), QStringLiteral("bank"),
                                           {entry, QStringLiteral("b\nx\n")}),
              QStringLiteral(
                  "bank\n    n 1: a financial institution [syn: depository financial institution, "
                  "banking company]\n    2: a long ridge\n\nb\nx"));
    EXPECT_EQ(dictionary::formatDefinition(QStringLiteral("a"), QStringLiteral("a"), {}),
              QString());
}

TEST_F(DictionaryServiceTest, SaysWhatToInstallWhenTheDictionaryIsMissingOrDamaged) {
    QTemporaryDir dir;
    service.usePaths({dir.filePath(QStringLiteral("none.index")),
                      dir.filePath(QStringLiteral("none.dict.dz")),
                      {}});
    // Both files missing: an empty result, and an error naming the "dict-wn" package to install.
    EXPECT_EQ(service.textDefinition(QStringLiteral("apple")), QString());
    EXPECT_TRUE(service.lastError().startsWith(QStringLiteral("No dictionary is installed")));
    EXPECT_TRUE(service.lastError().contains(QStringLiteral("\"dict-wn\"")));

    // Installed while the program runs: found at the next look-up.
    QFile::copy(dictfixtures::index("folded"), dir.filePath(QStringLiteral("none.index")));
    QFile::copy(dictfixtures::data("folded"), dir.filePath(QStringLiteral("none.dict.dz")));
    // The same service, with no further usePaths call, finds the files once they exist and clears
    // its error, so a missing dictionary is tried again at each look-up.
    EXPECT_FALSE(service.textDefinition(QStringLiteral("apple")).isEmpty());
    EXPECT_TRUE(service.lastError().isEmpty());

    // The file starts like gzip but has no extra field and holds only garbage. It is reported as
    // unreadable, not as missing.
    writeBytes(dir.filePath(QStringLiteral("broken.dict.dz")),
               QByteArray("\x1f\x8b\x08\x00garbage", 11));
    service.usePaths(
        {dictfixtures::index("folded"), dir.filePath(QStringLiteral("broken.dict.dz")), {}});
    EXPECT_EQ(service.textDefinition(QStringLiteral("apple")), QString());
    EXPECT_TRUE(service.lastError().startsWith(QStringLiteral("The dictionary could not be read")));
}

TEST_F(DictionaryServiceTest, RealWordNet) {
    const dictionary::DictionaryPaths wordnet = DictionaryService::defaultPaths();
    // Uses the installed WordNet when present and skips otherwise, so the suite still passes where
    // none is installed.
    if (!QFile::exists(wordnet.index) || !QFile::exists(wordnet.data))
        GTEST_SKIP() << "WordNet is not installed";
    service.usePaths(wordnet);
    const QString serendipity = service.textDefinition(QStringLiteral("serendipity"));
    EXPECT_TRUE(serendipity.startsWith(
        QStringLiteral("serendipity\n    n 1: good luck in making unexpected")))
        << serendipity.toStdString();

    const QString ran = service.textDefinition(QStringLiteral("ran"));
    EXPECT_TRUE(ran.startsWith(QStringLiteral("\"ran\" is a form of \"run\".\n\nrun\n")))
        << ran.left(80).toStdString();
    EXPECT_TRUE(ran.contains(
        QStringLiteral("a score in baseball made by a runner touching all four bases safely")));

    EXPECT_TRUE(service.textDefinition(QStringLiteral("was"))
                    .startsWith(QStringLiteral("\"was\" is a form of \"be\".")));
    EXPECT_EQ(service.textDefinition(QStringLiteral("xyzzy")), QString());
    EXPECT_TRUE(service.lastError().isEmpty());
}
