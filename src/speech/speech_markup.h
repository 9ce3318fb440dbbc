#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace speech {

// A text as speech-dispatcher is given it to report where it is: SSML with a
// <mark/> before every sentence, named after the sentence's index.
struct SpeechMarkup {
    struct Sentence {
        int start = 0;  // offset in the text
        int length = 0; // without the spaces and line breaks after it
    };
    QString ssml;
    QList<Sentence> sentences; // mark "i" comes before sentences[i]
};

SpeechMarkup markUpSentences(QStringView text);

// The text with what XML gives a meaning (& < > " ') written as entities and
// the characters XML does not allow (control characters but tab and line
// feed, lone surrogates, U+FFFE, U+FFFF) replaced by spaces.
QString escapeForSsml(QStringView text);

} // namespace speech
