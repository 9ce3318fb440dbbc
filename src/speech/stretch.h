#pragma once

#include "platform/text_reader.h"

#include <QStringView>

namespace speech {

// One stretch of the book read aloud in one go: the text from the insertion
// point up to and including the next line feed.
struct Stretch {
    int start = 0;     // 0-based offset of its first character
    int length = 0;    // characters to speak
    int next = 0;      // where the following stretch starts
    bool last = false; // nothing but line breaks and spaces follows it
};

// The stretch that starts at insertion point t of text. The following one
// starts after the line feed and after the empty line that separates
// paragraphs, if there is one. Without a line feed at or after t the stretch
// is the rest of the text, and the last one.
Stretch stretchAt(QStringView text, int t);
// The same in a text read a stretch at a time: only as much is read as the
// answer needs.
Stretch stretchAt(const platform::TextReader& text, int t);

// True when s holds nothing but line breaks and spaces (or nothing at all):
// such a stretch is not worth a message to the synthesizer.
bool isBlank(QStringView s);

} // namespace speech
