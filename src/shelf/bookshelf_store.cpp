#include "shelf/bookshelf_store.h"

#include "platform/file_list.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "shelf/bookshelf_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <unordered_set>

namespace shelf {

namespace {

// Most Linux file systems take at most 255 bytes for one name.
constexpr qsizetype MaxNameBytes = 255;

const QString PointerSuffix = QStringLiteral("-Pointers.txt");

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

bool hasControlCharacter(const QString& s) {
    for (QChar c : s)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// The pointer file's own rules: a line of two numbers, never large.
const platform::FileRules PointerRules{64 * 1024, false};

// A file Qt's save file left behind when the program was stopped half-way
// through a save: "Emma.txt.hJTJeo".
bool isLeftoverSaveFile(const QString& name) {
    // Most names end otherwise: they are told apart without the pattern.
    if (name.size() < 12 ||
        QStringView(name).sliced(name.size() - 11, 5).compare(u".txt.", Qt::CaseInsensitive) != 0)
        return false;
    static const QRegularExpression pattern(QStringLiteral("^.+\\.txt\\.[A-Za-z]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool isRegularEntry(const QString& name) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder() + u'/' + name).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

// Whether a file's text is a pointer line rather than a book's text.
bool holdsPointerLine(const QString& name) {
    const std::optional<QString> s =
        platform::readTextFile(folder() + u'/' + name, nullptr, {64, false});
    if (!s || s->trimmed().isEmpty()) return false;
    for (QChar c : *s)
        if (!c.isDigit() && !QStringView(u"\t\r\n +-.").contains(c)) return false;
    return true;
}

bool entryExists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// An ASCII character in its small letter, as Qt folds it.
char16_t smallAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// A name in small letters, as UTF-8, for telling names apart whatever their
// case: shelf names are mostly ASCII, made small here without a QString.
std::string lowerKey(const QString& name) {
    std::string key(size_t(name.size()), '\0');
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80) return name.toLower().toStdString();
        key[size_t(i)] = char(smallAscii(c));
    }
    return key;
}

// The names of the shelf's entries, unsorted; none when there is no shelf.
QStringList entryNames() {
    if (!QFileInfo(folder()).isDir()) return {};
    const platform::FileList list(folder());
    QStringList names;
    names.reserve(list.Count());
    for (qsizetype i = 0; i < list.Count(); ++i)
        names.append(list.Name(i));
    return names;
}

// The order of QString::compare() ignoring case, with titles of ASCII
// letters, digits and marks compared without Qt's case tables: sorting the
// titles of a large shelf is then a few times faster. Qt folds an ASCII
// character to its small letter, as here, and decides a pair once either
// holds anything else.
bool lessIgnoringCase(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t c = x[i].unicode();
        const char16_t d = y[i].unicode();
        if (c >= 0x80 || d >= 0x80) return a.compare(b, Qt::CaseInsensitive) < 0;
        if (smallAscii(c) != smallAscii(d)) return smallAscii(c) < smallAscii(d);
    }
    return a.size() < b.size();
}

QStringList names(const QStringList& entries, bool skipNonBooks) {
    QStringList rows;
    std::unordered_set<std::string> lowerNames;
    if (skipNonBooks) {
        lowerNames.reserve(size_t(entries.size()));
        for (const QString& name : entries)
            lowerNames.insert(lowerKey(name));
    }
    rows.reserve(entries.size());
    for (const QString& name : entries) {
        // A save in progress, or one that never finished: never a book.
        if (platform::isTempFileName(name)) continue;
        if (skipNonBooks) {
            if (name.compare(u".DS_Store", Qt::CaseInsensitive) == 0) continue;
            if (isLeftoverSaveFile(name) && isRegularEntry(name)) continue;
            // A book may have a title ending in "-Pointers" from before such
            // titles were refused: its file is listed unless it is the
            // pointer file of another book.
            if (name.endsWith(PointerSuffix, Qt::CaseInsensitive)) {
                const QString owner =
                    name.left(name.size() - PointerSuffix.size()) + QStringLiteral(".txt");
                if (lowerNames.count(lowerKey(owner)) || !isRegularEntry(name) ||
                    holdsPointerLine(name))
                    continue;
            }
        }
        rows.append(name.left(std::max<qsizetype>(0, name.size() - 4)));
    }
    std::sort(rows.begin(), rows.end(), lessIgnoringCase);
    return rows;
}

// Removes the leftovers among the entries, as removeLeftovers() describes,
// and drops them from the entries.
void removeLeftoversFrom(QStringList& entries, std::chrono::seconds age) {
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    entries.removeIf([&before](const QString& name) {
        // Qt's random letters mix both cases; a name a user gave a copy,
        // such as "Emma.txt.backup", rarely does, and is left alone.
        const QString tail = name.right(6);
        const bool leftover =
            platform::isTempFileName(name) ||
            (isLeftoverSaveFile(name) && tail != tail.toLower() && tail != tail.toUpper());
        if (!leftover || !isRegularEntry(name)) return false;
        const QString path = folder() + u'/' + name;
        return QFileInfo(path).lastModified().toUTC() < before && QFile::remove(path);
    });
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

namespace {

QStringView withoutTrailingSpace(QStringView s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QString titleClash(const QString& title, const QStringList& names) {
    const QStringView t = withoutTrailingSpace(title);
    const QString pointerName = t.toString() + QStringLiteral("-Pointers");
    for (const QString& name : names) {
        const QStringView n = withoutTrailingSpace(name);
        if (n.compare(t, Qt::CaseInsensitive) == 0 ||
            n.compare(pointerName, Qt::CaseInsensitive) == 0)
            return QStringLiteral(
                "Sorry, that title has already been used!  Please select another!");
    }
    // Such a book file would be taken for the pointer file of a book named
    // by the rest of the title, and overwritten when that book is stored.
    if (t.endsWith(u"-Pointers", Qt::CaseInsensitive))
        return QStringLiteral("A title cannot end in \"-Pointers\".  Please select another!");
    return {};
}

QString pointerLine(int a, int b) {
    return QStringLiteral("%1\t%2\n").arg(a).arg(b);
}

bool storeBook(const QString& title, const QString& text, int a, int b, QString* error) {
    return storeBookText(title, text, error) && storePointer(title, a, b, error);
}

bool storeBook(const QString& title, const platform::TextReader& text, int a, int b,
               QString* error) {
    return storeBookText(title, text, error) && storePointer(title, a, b, error);
}

namespace {

// Where a book's text goes, once it and its pointer file are found fit to be
// replaced; empty, with the reason, when they are not.
QString bookPathToStore(const QString& title, QString* error) {
    QString bookPath = pathInShelf(bookFileName(title));
    const QString pointerPath = pathInShelf(pointerFileName(title));
    if (bookPath.isEmpty() || pointerPath.isEmpty()) {
        if (error) *error = QStringLiteral("the title cannot be used as a file name");
        return {};
    }
    if (!QDir().mkpath(folder())) {
        if (error) *error = QStringLiteral("the folder \"%1\" cannot be made").arg(folder());
        return {};
    }
    // Both files are looked at before either is written, so that a pointer
    // file that cannot be replaced does not leave a book file stored alone.
    for (const QString& path : {bookPath, pointerPath}) {
        if (QFile::encodeName(QFileInfo(path).fileName()).size() > MaxNameBytes) continue;
        if (const QString why = platform::notARegularFile(path); !why.isEmpty()) {
            if (error) *error = QStringLiteral("\"%1\" %2").arg(QFileInfo(path).fileName(), why);
            return {};
        }
    }
    return bookPath;
}

} // namespace

bool storeBookText(const QString& title, const QString& text, QString* error) {
    const QString bookPath = bookPathToStore(title, error);
    return !bookPath.isEmpty() && platform::writeTextFile(bookPath, text, error);
}

bool storeBookText(const QString& title, const platform::TextReader& text, QString* error) {
    const QString bookPath = bookPathToStore(title, error);
    return !bookPath.isEmpty() && platform::writeTextFile(bookPath, text, error);
}

bool storePointer(const QString& title, int a, int b, QString* error) {
    // A book put on the shelf by other means may have a name that leaves no
    // room for its pointer file: its text is kept all the same, and it opens
    // at the position its text carries.
    if (QFile::encodeName(pointerFileName(title)).size() > MaxNameBytes) return true;
    const QString pointerPath = pathInShelf(pointerFileName(title));
    if (pointerPath.isEmpty()) {
        if (error) *error = QStringLiteral("the title cannot be used as a file name");
        return false;
    }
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
    std::optional<QString> s;
    if (!pointerPath.isEmpty() && entryExists(pointerPath))
        s = platform::readTextFile(pointerPath, nullptr, PointerRules);
    else if (const QString bookPath = pathInShelf(bookFile); !bookPath.isEmpty())
        s = platform::readTextFile(bookPath);
    return s ? readingPositionIn(*s) : 0;
}

bool bookFileExists(const QString& bookFile) {
    const QString path = pathInShelf(bookFile);
    return !path.isEmpty() && entryExists(path) && platform::notARegularFile(path).isEmpty();
}

namespace {

// The number after the first tab of a book file, read a piece at a time: a
// tab is the same byte in every encoding a book file may have, and the
// number after it is in ASCII digits.
int positionInBookFile(const platform::OpenTextFile& file) {
    constexpr qsizetype Piece = 64 * 1024;
    for (qint64 at = 0; at < file.size(); at += Piece) {
        const std::optional<QByteArray> piece = file.readAt(at, Piece);
        if (!piece || piece->isEmpty()) break;
        const qsizetype tab = piece->indexOf('\t');
        if (tab < 0) continue;
        const std::optional<QByteArray> digits = file.readAt(at + tab + 1, 32);
        return digits ? platform::leadingInt(QString::fromLatin1(*digits)) : 0;
    }
    return 0;
}

} // namespace

std::optional<StoredBookFile> loadBookFile(const QString& bookFile, const QString& pointerFile,
                                           QString* error) {
    if (error) error->clear();
    const QString bookPath = pathInShelf(bookFile);
    if (bookPath.isEmpty() || !entryExists(bookPath)) return std::nullopt;
    std::optional<platform::OpenTextFile> file = platform::OpenTextFile::open(bookPath, error);
    if (!file) {
        // A folder is no book, like a missing file.
        if (error && QFileInfo(bookPath).isDir() && !QFileInfo(bookPath).isSymLink())
            error->clear();
        return std::nullopt;
    }
    StoredBookFile book{std::move(*file), 0};
    const QString pointerPath = pathInShelf(pointerFile);
    // A pointer file that cannot be read (a link, a pipe, a huge file) counts
    // as a missing one: the position then comes from the book text.
    std::optional<QString> pointer;
    if (!pointerPath.isEmpty() && entryExists(pointerPath))
        pointer = platform::readTextFile(pointerPath, nullptr, PointerRules);
    book.position = pointer ? readingPositionIn(*pointer) : positionInBookFile(book.file);
    book.position =
        std::clamp<int>(book.position, 0, int(std::min<qint64>(book.file.size(), INT_MAX)));
    return book;
}

std::optional<StoredBook> loadBook(const QString& bookFile, const QString& pointerFile,
                                   QString* error) {
    std::optional<StoredBookFile> file = loadBookFile(bookFile, pointerFile, error);
    if (!file) return std::nullopt;
    std::optional<QByteArray> bytes = file->file.readAll(error);
    if (!bytes) return std::nullopt;
    StoredBook book;
    book.text = platform::decodeText(*bytes);
    book.position = std::clamp<int>(file->position, 0, int(book.text.size()));
    return book;
}

QString openFailedText(const QString& title, const QString& reason) {
    if (reason.isEmpty())
        return QStringLiteral("\"%1\" is not a book and cannot be opened.").arg(title);
    return QStringLiteral("The book \"%1\" could not be opened: %2").arg(title, reason);
}

QStringList listTitles() {
    return names(entryNames(), true);
}

QStringList listAllNames() {
    return names(entryNames(), false);
}

QStringList removeLeftoversAndListTitles(std::chrono::seconds age) {
    QStringList entries = entryNames();
    removeLeftoversFrom(entries, age);
    return names(entries, true);
}

void deleteBook(const QString& title) {
    for (const QString& name : {bookFileName(title), pointerFileName(title)}) {
        const QString path = pathInShelf(name);
        // A link is removed as the entry it is; what it leads to stays.
        const QFileInfo entry(path);
        if (!path.isEmpty() && (entry.isSymLink() || entry.isFile())) QFile::remove(path);
    }
}

void removeLeftovers(std::chrono::seconds age) {
    QStringList entries = entryNames();
    removeLeftoversFrom(entries, age);
}

} // namespace shelf
