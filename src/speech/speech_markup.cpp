/*
 * Builds SSML for speech-dispatcher. The text is split at sentence boundaries. Each sentence's
 * non-blank core is wrapped in <s> after a mark named by its index, and the whitespace around it
 * stays outside. sentences records offsets in the unescaped text, so a reported mark maps back to
 * a place in the field. escapeForSsml keeps every piece valid XML.
 */
#include "speech/speech_markup.h"

#include <QTextBoundaryFinder>

namespace speech {

namespace {

bool isSpace(QChar c) {
    return c.isSpace();
}

} // namespace

QString escapeForSsml(QStringView text) {
    QString out;
    // This reserves room for roughly one entity per eight characters.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&':
            out += u"&amp;";
            continue;
        case '<':
            out += u"&lt;";
            continue;
        case '>':
            out += u"&gt;";
            continue;
        case '"':
            out += u"&quot;";
            continue;
        case '\'':
            out += u"&apos;";
            continue;
        case '\t':
        case '\n':
            out += c;
            continue;
        default:
            break;
        }
        // A valid surrogate pair is copied whole. Other control characters, lone surrogates,
        // U+FFFE and U+FFFF each become one space.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xfffe) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

SpeechMarkup markUpSentences(QStringView text) {
    SpeechMarkup m;
    m.ssml = QStringLiteral("<speak>");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text.data(), int(text.size()));
    int from = 0;
    // toNextBoundary returns -1 after the last boundary, which ends the loop.
    for (int to = int(finder.toNextBoundary()); to > 0; to = int(finder.toNextBoundary())) {
        const QStringView piece = text.sliced(from, to - from);
        int length = int(piece.size());
        // Whitespace is trimmed from both ends. For the piece "  Hi there. " at 10, start becomes
        // 2 and length 11, which records the sentence {12, 9}.
        while (length > 0 && isSpace(piece[length - 1]))
            --length;
        int start = 0;
        while (start < length && isSpace(piece[start]))
            ++start;
        if (start < length) {
            // Each sentence its own <s>: after a full stop, espeak-ng drops a
            // mark that stands between sentences in running text.
            m.ssml += escapeForSsml(piece.first(start));
            // The name is the count of sentences before the append, so it equals the new
            // sentence's index.
            m.ssml += QStringLiteral("<s><mark name=\"%1\"/>").arg(m.sentences.size());
            m.ssml += escapeForSsml(piece.sliced(start, length - start));
            m.ssml += u"</s>";
            m.ssml += escapeForSsml(piece.sliced(length));
            m.sentences.append({from + start, length - start});
        } else {
            // Whitespace-only pieces get no mark, which keeps the mark numbers consecutive with
            // the sentences list.
            m.ssml += escapeForSsml(piece);
        }
        from = to;
    }
    m.ssml += u"</speak>";
    return m;
}

} // namespace speech
