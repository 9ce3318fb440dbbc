#pragma once

#include "speech/speech_synthesizer.h"

#include <QString>
#include <memory>

// What is left of the state the windows once shared as program-wide values:
// reading aloud, on its way to an owner object of its own (the reading
// position and paging live in navigation::ReadingView, the search in
// navigation::FindController, the book being made in book::MakeBookFlow).
// Touched only on the user-interface thread. Offsets are 0-based; lines are
// the book field's display lines.
struct Module1State {
    // Reading aloud: where the next stretch starts.
    int NextCurPos = 0;
    int NextScrollPos = 0;

    // Reading aloud.
    std::unique_ptr<speech::SpeechSynthesizer> Z;
    bool StopSpeakingFlag = false;
    bool EndOfBookFlag = false;
};

extern Module1State Module1;

// Puts every value back to its start-of-program state.
void resetModule1();
