#pragma once

#include <QString>

// The word to look up, made from a selection or a typed text: lower case,
// without the space characters around it. Only the space character (code 32)
// counts: tabs, line breaks and non-breaking spaces stay part of the word.
struct LookupWord {
    enum class Kind { Missing, NotSingle, Single };
    Kind kind = Kind::Missing;
    QString word; // the prepared text, whatever its kind
};

LookupWord prepareLookupWord(const QString& source);
