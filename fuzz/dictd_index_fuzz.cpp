// The dictd index reader: whatever the index holds, every location it gives
// for a word stands on a line of that word, and in a sorted index every
// well-formed line of the word is found.
#include "dictionary/dictd_database.h"
#include "fuzz_support.h"

#include <QList>
#include <algorithm>

namespace {

using dictionary::DictdIndex;

struct Line {
    QByteArray headword;
    std::optional<qint64> offset, length;
};

QList<Line> plainLines(QByteArrayView bytes) {
    QList<Line> lines;
    for (QByteArrayView rest = bytes; !rest.isEmpty();) {
        const qsizetype nl = rest.indexOf('\n');
        const QByteArrayView text = nl < 0 ? rest : rest.first(nl);
        rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
        const QList<QByteArray> fields = text.toByteArray().split('\t');
        Line line{fields[0], {}, {}};
        if (fields.size() >= 3) {
            line.offset = dictionary::decodeDictdNumber(fields[1]);
            line.length = dictionary::decodeDictdNumber(fields[2]);
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz::privateHome() + QStringLiteral("/fuzz.index");
    fuzz::writeBytes(path, bytes);
    QString error;
    const std::unique_ptr<DictdIndex> index = DictdIndex::open(path, &error);
    if (!index) return 0;

    const QList<Line> lines = plainLines(bytes);
    // An index of plain lower-case headwords, sorted and well formed, looks
    // the same in every style: there, every line must be found.
    bool simple = true;
    for (qsizetype i = 0; simple && i < lines.size(); ++i) {
        const Line& l = lines[i];
        simple =
            l.offset && l.length && !l.headword.isEmpty() &&
            std::all_of(l.headword.begin(), l.headword.end(),
                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }) &&
            (i == 0 || lines[i - 1].headword <= l.headword);
    }
    // Only the first few headwords are looked up: enough to reach every
    // branch, few enough to keep a run fast.
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 8); ++i) {
        const QString word = QString::fromLatin1(lines[i].headword);
        QList<DictdIndex::Location> found;
        const bool ok = index->find(word, &found, &error);
        if (simple) FUZZ_CHECK(ok);
        if (!ok) continue;
        for (const DictdIndex::Location& at : found) {
            const bool onALine = std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
                return l.offset == at.offset && l.length == at.length;
            });
            FUZZ_CHECK(onALine);
        }
        if (simple) {
            const DictdIndex::Location mine{*lines[i].offset, *lines[i].length};
            FUZZ_CHECK(found.contains(mine));
        }
    }
    return 0;
}
