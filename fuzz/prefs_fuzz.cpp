// The preferences file: whatever it holds, what the program reads from it,
// written back and read again, gives the same values.
#include "fuzz_support.h"
#include "prefs/preferences.h"

namespace {

struct Values {
    int top, left, width, height, fontSize;
    QString currentBook;
    bool operator==(const Values&) const = default;
};

// A target without windows has no screen to measure; a common one stands in.
constexpr int ScreenHeight = 1050;

Values values(const prefs::Preferences& p) {
    return {p.windowTop,    p.windowLeft,   p.windowWidth,
            p.windowHeight, p.textFontSize, p.currentBook};
}

// What a start of the program reads from the file.
prefs::Preferences readBack() {
    prefs::Preferences p;
    p.load(ScreenHeight);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = prefs::preferencesFile();
    fuzz::writeBytes(file, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    const prefs::Preferences first = readBack();
    first.save(first.textFontSize);
    FUZZ_CHECK(values(first) == values(readBack()));
    return 0;
}
