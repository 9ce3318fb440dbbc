#include "prefs/preferences.h"

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <QDir>
#include <algorithm>

namespace prefs {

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

QString preferencesFile() {
    return QDir(platform::preferencesFolder()).filePath(QString::fromLatin1(FileName));
}

WindowSize defaultWindowSize(int h) {
    if (h > 1150) return {870, 1100};
    if (h > 750) return {870, 700};
    return {670, 550};
}

bool Preferences::extractDirectives(const QString& file) {
    if (file.isEmpty()) return false;
    // A few directive lines: anything larger, or not a regular file (a pipe
    // would hold the start-up forever), counts as no file.
    const std::optional<QString> read = platform::readTextFile(file, nullptr, FileRules);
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
        directives.append({line.mid(1, space - 1).toLower(), line.mid(space + 1)});
    }
    return true;
}

void Preferences::load(int usableScreenHeight) {
    if (extractDirectives(preferencesFile())) {
        for (qsizetype i = 1; i < directives.size(); ++i) {
            const Directive& d = directives[i];
            if (d.name.compare(u"window1position", Qt::CaseInsensitive) == 0) {
                const QStringList f = d.text.split(u',');
                windowTop = windowPosition(f.value(0));
                windowLeft = windowPosition(f.value(1));
                windowWidth = windowExtent(f.value(2));
                windowHeight = windowExtent(f.value(3));
            } else if (d.name.compare(u"textfontsize", Qt::CaseInsensitive) == 0) {
                textFontSize = platform::leadingInt(d.text);
            } else if (d.name.compare(u"currentbook", Qt::CaseInsensitive) == 0) {
                currentBook = d.text;
            }
        }
        return;
    }
    windowTop = 50;
    windowLeft = 10;
    textFontSize = 18;
    currentBook.clear();
    const WindowSize size = defaultWindowSize(usableScreenHeight);
    windowWidth = size.width;
    windowHeight = size.height;
}

void Preferences::save(int fieldFontSize) const {
    const QString content =
        QStringLiteral("#Window1Position %1,%2,%3,%4\n#TextFontSize %5\n#CurrentBook %6\n")
            .arg(windowTop)
            .arg(windowLeft)
            .arg(windowWidth)
            .arg(windowHeight)
            .arg(fieldFontSize)
            .arg(currentBook);
    // Most quits change no preference: a file that already says the same is
    // left as it is, which spares the quit the wait for the disk.
    const std::optional<QByteArray> stored =
        platform::readFileBytes(preferencesFile(), nullptr, FileRules);
    if (stored && *stored == platform::encodeText(content)) return;
    QDir().mkpath(platform::preferencesFolder());
    // Written through a temporary file and a rename, so a failed write keeps
    // the previous preferences.
    platform::writeTextFile(preferencesFile(), content, nullptr, FileRules);
}

} // namespace prefs
