#include "dictionary/lookup_word.h"

LookupWord prepareLookupWord(const QString& source) {
    const QChar space(u' ');
    QString word = source.toLower();
    qsizetype start = 0;
    while (start < word.size() && word[start] == space) ++start;
    qsizetype end = word.size();
    while (end > start && word[end - 1] == space) --end;
    word = word.mid(start, end - start);
    LookupWord result;
    result.word = word;
    if (word.isEmpty()) result.kind = LookupWord::Kind::Missing;
    else if (word.contains(space)) result.kind = LookupWord::Kind::NotSingle;
    else result.kind = LookupWord::Kind::Single;
    return result;
}
