#pragma once

#include "speech/speech_synthesizer.h"

#include <QString>
#include <memory>

// The reading state shared by the main window and the small windows around
// it. There is one main window and one book at a time, so these are plain
// program-wide values, touched only on the user-interface thread.
//
// Insertion-point offsets (CurPos, LastCurPos, NextCurPos, CacheCursor) are
// 0-based; search positions (P, Q) are 1-based with 0 for "not found". Line
// numbers are display lines of BookField, the same numbering as its scroll
// position.
struct Module1State {
    // Reading position and paging.
    int CurPos = 0;
    int LastCurPos = 0;
    int NextCurPos = 0;
    int NextScrollPos = 0;
    int BookSPos = 0;
    int LastBookSPos = 0;
    int ScrollDelta = 0;
    int CacheScroll = 0;
    int CacheCursor = 0;

    // Reading aloud.
    std::unique_ptr<speech::SpeechSynthesizer> Z;
    bool StopSpeakingFlag = false;
    bool EndOfBookFlag = false;

    // Search.
    QString W;
    QString AdHocString;
    int P = 0;
    int Q = 0;
    int NHits = 0;

    // Book preparation.
    QString CachedText;
    QString BigBook;
    QString ShortStr;
    bool NotGutenberg = false;
};

extern Module1State Module1;

// Puts every value back to its start-of-program state.
void resetModule1();
