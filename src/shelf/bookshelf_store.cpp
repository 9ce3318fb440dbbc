#include "shelf/bookshelf_store.h"

#include "platform/file_list.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "shelf/bookshelf_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shelf {

namespace {

// Most Linux file systems take at most 255 bytes for one name.
constexpr qsizetype MaxNameBytes = 255;

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

bool hasControlCharacter(const QString& s) {
    for (QChar c : s)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

QStringList names(bool skipNonBooks) {
    QStringList rows;
    if (!QFileInfo(folder()).isDir()) return rows;
    const platform::FileList list(folder());
    rows.reserve(list.Count());
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const QString name = list.Name(i);
        if (skipNonBooks && (name.endsWith(u"-Pointers.txt", Qt::CaseInsensitive) ||
                             name.compare(u".DS_Store", Qt::CaseInsensitive) == 0))
            continue;
        rows.append(name.left(std::max<qsizetype>(0, name.size() - 4)));
    }
    rows.sort(Qt::CaseInsensitive);
    return rows;
}

} // namespace

QString bookFileName(const QString& title) {
    return title + QStringLiteral(".txt");
}

QString pointerFileName(const QString& title) {
    return title + QStringLiteral("-Pointers.txt");
}

QString pathInShelf(const QString& fileName) {
    if (!isPlainName(fileName)) return {};
    return folder() + u'/' + fileName;
}

QString titleProblem(const QString& title) {
    if (title.contains(u'/') || title.contains(u'\\'))
        return QStringLiteral("A title cannot contain \"/\" or \"\\\".  Please select another!");
    if (hasControlCharacter(title))
        return QStringLiteral(
            "A title cannot contain tabs, line breaks or other control characters.  Please select "
            "another!");
    if (title == u"." || title == u"..")
        return QStringLiteral("A title cannot be \".\" or \"..\".  Please select another!");
    if (QFile::encodeName(pointerFileName(title)).size() > MaxNameBytes)
        return QStringLiteral(
            "That title is too long for a file name.  Please select a shorter one!");
    return {};
}

QString pointerLine(int a, int b) {
    return QStringLiteral("%1\t%2\n").arg(a).arg(b);
}

bool storeBook(const QString& title, const QString& text, int a, int b, QString* error) {
    const QString bookPath = pathInShelf(bookFileName(title));
    const QString pointerPath = pathInShelf(pointerFileName(title));
    if (bookPath.isEmpty() || pointerPath.isEmpty()) {
        if (error) *error = QStringLiteral("the title cannot be used as a file name");
        return false;
    }
    if (!QDir().mkpath(folder())) {
        if (error) *error = QStringLiteral("the folder \"%1\" cannot be made").arg(folder());
        return false;
    }
    if (!platform::writeTextFile(bookPath, text, error)) return false;
    return platform::writeTextFile(pointerPath, pointerLine(a, b), error);
}

QString storeFailedText(const QString& title, const QString& reason) {
    return QStringLiteral("The book \"%1\" could not be saved: %2").arg(title, reason);
}

int readingPositionIn(QStringView s) {
    const qsizetype tab = s.indexOf(u'\t');
    if (tab < 0) return 0;
    return platform::leadingInt(s.mid(tab + 1));
}

int readReadingPosition(const QString& bookFile, const QString& pointerFile) {
    const QString pointerPath = pathInShelf(pointerFile);
    const bool pointerExists = !pointerPath.isEmpty() && QFileInfo::exists(pointerPath);
    const std::optional<QString> s =
        platform::readTextFile(pointerExists ? pointerPath : pathInShelf(bookFile));
    return s ? readingPositionIn(*s) : 0;
}

bool bookFileExists(const QString& bookFile) {
    const QString path = pathInShelf(bookFile);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<QString> readBookText(const QString& bookFile) {
    const QString path = pathInShelf(bookFile);
    if (path.isEmpty()) return std::nullopt;
    return platform::readTextFile(path);
}

std::optional<StoredBook> loadBook(const QString& bookFile, const QString& pointerFile) {
    if (!bookFileExists(bookFile)) return std::nullopt;
    std::optional<QString> text = readBookText(bookFile);
    if (!text) return std::nullopt;
    StoredBook book;
    const QString pointerPath = pathInShelf(pointerFile);
    if (!pointerPath.isEmpty() && QFileInfo::exists(pointerPath)) {
        const std::optional<QString> pointer = platform::readTextFile(pointerPath);
        book.position = pointer ? readingPositionIn(*pointer) : 0;
    } else {
        book.position = readingPositionIn(*text);
    }
    book.position = std::clamp<int>(book.position, 0, int(text->size()));
    book.text = std::move(*text);
    return book;
}

QStringList listTitles() {
    return names(true);
}

QStringList listAllNames() {
    return names(false);
}

void deleteBook(const QString& title) {
    for (const QString& name : {bookFileName(title), pointerFileName(title)}) {
        const QString path = pathInShelf(name);
        if (!path.isEmpty() && QFileInfo(path).isFile()) QFile::remove(path);
    }
}

} // namespace shelf
