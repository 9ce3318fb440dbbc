// The preferences file: whatever it holds, what the program reads from it,
// written back and read again, gives the same values.
#include "fuzz_support.h"
#include "prefs/pref_module.h"

namespace {

struct Values {
    int top, left, width, height, fontSize;
    QString currentBook;
    bool operator==(const Values&) const = default;
};

// A target without windows has no screen to measure; a common one stands in.
constexpr int ScreenHeight = 1050;

Values readBack() {
    resetPrefModule();
    prefModule.loadPrefs(ScreenHeight);
    return {prefModule.Window1Top,    prefModule.Window1Left,  prefModule.Window1Width,
            prefModule.Window1Height, prefModule.TextFontSize, prefModule.CurrentBook};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = prefs::preferencesFile();
    fuzz::writeBytes(file, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    const Values first = readBack();
    prefModule.savePrefs(prefModule.TextFontSize);
    const Values second = readBack();
    FUZZ_CHECK(first == second);
    return 0;
}
