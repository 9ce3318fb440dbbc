#include "dictionary/lookup_word.h"

namespace {

// A double-click takes the quotation marks, the comma or the full stop
// beside a word along with it, and Gutenberg texts mark italics with
// underscores; none of them is part of the word.
bool isEdge(QChar c) {
    return c == u' ' || c.isPunct();
}

QString withoutEdges(const QString& word) {
    qsizetype start = 0;
    while (start < word.size() && isEdge(word[start]))
        ++start;
    qsizetype end = word.size();
    while (end > start && isEdge(word[end - 1]))
        --end;
    return word.mid(start, end - start);
}

} // namespace

LookupWord prepareLookupWord(const QString& source) {
    QString word = withoutEdges(source.toLower());
    for (const QString& possessive : {QStringLiteral("'s"), QStringLiteral("\u2019s")}) {
        if (word.size() > possessive.size() && word.endsWith(possessive)) {
            word = withoutEdges(word.chopped(possessive.size()));
            break;
        }
    }
    LookupWord result;
    result.word = word;
    if (word.isEmpty())
        result.kind = LookupWord::Kind::Missing;
    else if (word.contains(u' '))
        result.kind = LookupWord::Kind::NotSingle;
    else
        result.kind = LookupWord::Kind::Single;
    return result;
}

QString noDefinitionText(const QString& word) {
    return QStringLiteral("No definition of \"%1\" was found.").arg(word);
}
