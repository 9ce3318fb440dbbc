#include "prefs/pref_module.h"

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <QDir>
#include <algorithm>

PrefModuleState prefModule;

namespace {

// A window is never larger than 32000 pixels either way nor placed further
// out than that, so a damaged file cannot bring values whose sums overflow.
constexpr int WindowLimit = 32000;

int windowPosition(QStringView text) {
    return std::clamp(platform::leadingInt(text), -WindowLimit, WindowLimit);
}

int windowExtent(QStringView text) {
    return std::clamp(platform::leadingInt(text), 0, WindowLimit);
}

} // namespace

void resetPrefModule() {
    prefModule = PrefModuleState{};
}

namespace prefs {

QString preferencesFile() {
    return QDir(platform::preferencesFolder()).filePath(QString::fromLatin1(FileName));
}

WindowSize defaultWindowSize(int h) {
    if (h > 1150) return {870, 1100};
    if (h > 750) return {870, 700};
    return {670, 550};
}

} // namespace prefs

bool PrefModuleState::extractDirectives(const QString& file) {
    if (file.isEmpty()) return false;
    // A few directive lines: anything larger, or not a regular file (a pipe
    // would hold the start-up forever), counts as no file.
    const std::optional<QString> read = platform::readTextFile(file, nullptr, prefs::FileRules);
    if (!read) return false;
    const QString& content = *read;
    // The writer ends its lines with a line feed; a carriage return before it
    // (a file edited elsewhere) is not part of the value.
    const QStringList lines = content.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == lines.size() - 1 && line.isEmpty()) break; // end of file
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u'\'')) continue;
        if (!line.startsWith(u'#')) break;
        const qsizetype space = line.indexOf(u' ');
        if (space < 0) continue;
        gDirectives.append({line.mid(1, space - 1).toLower(), line.mid(space + 1)});
    }
    return true;
}

void PrefModuleState::loadPrefs(int usableScreenHeight) {
    if (extractDirectives(prefs::preferencesFile())) {
        for (qsizetype i = 1; i < gDirectives.size(); ++i) {
            const directiveClass& d = gDirectives[i];
            if (d.name.compare(u"window1position", Qt::CaseInsensitive) == 0) {
                const QStringList f = d.text.split(u',');
                Window1Top = windowPosition(f.value(0));
                Window1Left = windowPosition(f.value(1));
                Window1Width = windowExtent(f.value(2));
                Window1Height = windowExtent(f.value(3));
            } else if (d.name.compare(u"textfontsize", Qt::CaseInsensitive) == 0) {
                TextFontSize = platform::leadingInt(d.text);
            } else if (d.name.compare(u"currentbook", Qt::CaseInsensitive) == 0) {
                CurrentBook = d.text;
            }
        }
        return;
    }
    Window1Top = 50;
    Window1Left = 10;
    TextFontSize = 18;
    CurrentBook.clear();
    const prefs::WindowSize size = prefs::defaultWindowSize(usableScreenHeight);
    Window1Width = size.width;
    Window1Height = size.height;
}

void PrefModuleState::savePrefs(int textFontSize) {
    const QString content =
        QStringLiteral("#Window1Position %1,%2,%3,%4\n#TextFontSize %5\n#CurrentBook %6\n")
            .arg(Window1Top)
            .arg(Window1Left)
            .arg(Window1Width)
            .arg(Window1Height)
            .arg(textFontSize)
            .arg(CurrentBook);
    // Most quits change no preference: a file that already says the same is
    // left as it is, which spares the quit the wait for the disk.
    const std::optional<QByteArray> stored =
        platform::readFileBytes(prefs::preferencesFile(), nullptr, prefs::FileRules);
    if (stored && *stored == platform::encodeText(content)) return;
    QDir().mkpath(platform::preferencesFolder());
    // Written through a temporary file and a rename, so a failed write keeps
    // the previous preferences.
    platform::writeTextFile(prefs::preferencesFile(), content, nullptr, prefs::FileRules);
}
