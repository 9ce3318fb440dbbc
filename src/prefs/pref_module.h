#pragma once

#include "platform/text_file.h"

#include <QList>
#include <QString>

// One directive line of the preferences file: "#name value".
struct directiveClass {
    QString name; // lower case, without the "#"
    QString text; // everything after the first space, unchanged
};

// The values kept between runs in "parlavox2.txt", and the operations that
// read and write that file.
struct PrefModuleState {
    int Window1Top = 0;
    int Window1Left = 0;
    int Window1Width = 0;
    int Window1Height = 0;
    int TextFontSize = 0;
    QString CurrentBook;
    // Index 0 is an empty slot; the directives read follow in file order.
    QList<directiveClass> gDirectives{directiveClass{}};

    // Reads the preferences file, or takes the defaults and the screen rule
    // when there is none.
    void loadPrefs(int usableScreenHeight);
    // Writes the three directive lines; textFontSize is the book field's
    // current text size.
    void savePrefs(int textFontSize);
    // Appends the directives of a file to gDirectives; false when the file
    // cannot be opened.
    bool extractDirectives(const QString& file);
};

extern PrefModuleState prefModule;

void resetPrefModule();

namespace prefs {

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
