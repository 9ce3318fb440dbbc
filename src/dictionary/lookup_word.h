#pragma once

#include <QString>

// The word to look up, made from a selection or a typed text: lower case,
// without the space characters and the punctuation around it, and without a
// trailing possessive ("Alice's," is looked up as "alice"). Only the space
// character (code 32) counts as a space: tabs, line breaks and non-breaking
// spaces stay part of the word.
struct LookupWord {
    enum class Kind { Missing, NotSingle, Single };
    Kind kind = Kind::Missing;
    QString word; // the prepared text, whatever its kind
};

LookupWord prepareLookupWord(const QString& source);

// What the definition window shows when the dictionary knows nothing of word.
QString noDefinitionText(const QString& word);
