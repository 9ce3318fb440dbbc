// The book chain: line ends, trimming and reflow, each checked against a plain
// reading of its rules.
#include "book/book_text.h"
#include "fuzz_support.h"

#include <QList>

namespace {

// Line ends: CR LF and lone CR become LF; a leading byte-order mark goes.
QString plainLineEnds(QString text) {
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The reflow rules, character by character over the whole text: a tab goes,
// a pair of line feeds stays, a space before a space goes, a single line feed
// becomes a space (or stays when lines are kept), and two line feeds end it.
QString plainReflow(const QString& s, book::ReflowMode mode) {
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c1 = s[i];
        const bool hasC2 = i + 1 < s.size();
        const QChar c2 = hasC2 ? s[i + 1] : QChar();
        if (c1 == u'\t') {
            ++i;
        } else if (c1 == u'\n' && hasC2 && c2 == u'\n') {
            out += QStringLiteral("\n\n");
            i += 2;
        } else if (c1 == u' ' && hasC2 && c2 == u' ') {
            ++i;
        } else if (c1 == u'\n') {
            out += mode == book::ReflowMode::KeepLines ? u'\n' : u' ';
            ++i;
        } else {
            out += c1;
            ++i;
        }
    }
    return out + QStringLiteral("\n\n");
}

// Trimming by the three first markers alone; the program may refuse more
// (markers that do not frame a start and an end line), never less.
struct PlainTrim {
    bool found = false;
    QString text;
};
PlainTrim plainTrim(const QString& t) {
    const QString marker = QStringLiteral("***");
    const qsizetype p1 = t.indexOf(marker);
    if (p1 < 0) return {};
    const qsizetype p2 = t.indexOf(marker, p1 + 3);
    if (p2 < 0) return {};
    const qsizetype start = std::min(p2 + 4, t.size());
    const qsizetype p3 = t.indexOf(marker, start);
    if (p3 < 0) return {};
    return {true, t.mid(start, p3 - start)};
}

void checkReflow(const QString& text, book::ReflowMode mode) {
    QList<qsizetype> waiting;
    const QString out = book::reflow(text, mode, [&](qsizetype w) { waiting.append(w); });
    FUZZ_CHECK(out == plainReflow(text, mode));
    // The countdown: the whole length first, one chunk less each time, 0 last.
    FUZZ_CHECK(!waiting.isEmpty());
    FUZZ_CHECK(waiting.first() == text.size());
    FUZZ_CHECK(waiting.last() == 0);
    for (qsizetype i = 1; i < waiting.size(); ++i)
        FUZZ_CHECK(waiting[i] == std::max<qsizetype>(0, waiting[i - 1] - book::ChunkSize));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString pasted = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = book::normalizeLineEnds(pasted);
    FUZZ_CHECK(text == plainLineEnds(pasted));
    FUZZ_CHECK(!text.contains(u'\r'));

    const book::TrimResult trimmed = book::trimGutenberg(text);
    const PlainTrim plain = plainTrim(text);
    if (trimmed.found) {
        FUZZ_CHECK(plain.found);
        FUZZ_CHECK(trimmed.text == plain.text);
    } else {
        FUZZ_CHECK(trimmed.text.isEmpty());
    }

    checkReflow(trimmed.found ? trimmed.text : text, book::ReflowMode::Join);
    checkReflow(text, book::ReflowMode::KeepLines);
    return 0;
}
