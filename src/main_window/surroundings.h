#pragma once

#include "platform/system.h"
#include "speech/speech_synthesizer.h"
#include "update/addresses.h"

#include <QString>
#include <memory>
#include <optional>

namespace spelling {
class SpellChecker;
} // namespace spelling

// Everything the main window and the windows it opens reach outside the
// program. The application makes the real ones, keeps them for its whole
// life and hands them to the window; a test makes its own with scripted
// stand-ins. Whoever uses a part reads it from here at each use, so a test
// may put a stand-in in after the window has opened.
struct Surroundings {
    // Message boxes, file and print dialogs, the desktop, the screens.
    platform::System system;
    // Makes the synthesizer the window reads aloud with; the application's
    // speaks through its connection to speech-dispatcher.
    speech::SynthesizerFactory makeSynthesizer;
    // The spelling checker the book field underlines with; none marks
    // nothing.
    std::shared_ptr<spelling::SpellChecker> spellChecker;
    // Where Check Now asks for the latest version.
    update::UpdateServer updateServer;
    // Where the book field keeps its display-line counts between runs: the
    // user's cache folder unless set; an empty one keeps nothing. Read as
    // the window is made.
    std::optional<QString> lineCountsFolder;
};
