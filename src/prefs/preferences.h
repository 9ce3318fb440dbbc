#pragma once

#include "platform/text_file.h"

#include <QList>
#include <QString>

namespace prefs {

// One directive line of the preferences file: "#name value".
struct Directive {
    QString name; // lower case, without the "#"
    QString text; // everything after the first space, unchanged
};

// The values kept between runs in "parlavox2.txt", and the operations that
// read and write that file. The application object makes one at start-up and
// hands it to the main window; a new object is a fresh start.
class Preferences {
public:
    int windowTop = 0;
    int windowLeft = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int textFontSize = 0;
    QString currentBook;
    // Index 0 is an empty slot; the directives read follow in file order.
    QList<Directive> directives{Directive{}};

    // Reads the preferences file, or takes the defaults and the screen rule
    // when there is none.
    void load(int usableScreenHeight);
    // Writes the three directive lines; fieldFontSize is the book field's
    // current text size, which the file keeps rather than textFontSize.
    void save(int fieldFontSize) const;
    // Appends the directives of a file to directives; false when the file
    // cannot be opened.
    bool extractDirectives(const QString& file);
};

inline constexpr const char* FileName = "parlavox2.txt";
// The preferences file is small; a link to it (a user who keeps settings
// elsewhere) is followed.
inline constexpr platform::FileRules FileRules{64 * 1024, true};

// The full path of the preferences file.
QString preferencesFile();

// The default window size for a usable screen height.
struct WindowSize {
    int width;
    int height;
};
WindowSize defaultWindowSize(int usableScreenHeight);

} // namespace prefs
