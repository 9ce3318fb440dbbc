#include "shelf/bookshelf_store.h"

#include "platform/file_list.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "shelf/bookshelf_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shelf {

QString bookFileName(const QString& title) { return title + QStringLiteral(".txt"); }

QString pointerFileName(const QString& title) { return title + QStringLiteral("-Pointers.txt"); }

QString pathInShelf(const QString& fileName) { return folder() + u'/' + fileName; }

QString pointerLine(int a, int b) { return QStringLiteral("%1\t%2\n").arg(a).arg(b); }

bool storeBook(const QString& title, const QString& text, int a, int b, QString* error) {
    QDir().mkpath(folder());
    if (!platform::writeTextFile(pathInShelf(bookFileName(title)), text, error)) return false;
    return platform::writeTextFile(pathInShelf(pointerFileName(title)), pointerLine(a, b), error);
}

int readReadingPosition(const QString& bookFile, const QString& pointerFile) {
    const QString pointerPath = pathInShelf(pointerFile);
    const std::optional<QString> s = platform::readTextFile(
        QFileInfo::exists(pointerPath) ? pointerPath : pathInShelf(bookFile));
    if (!s) return 0;
    const qsizetype tab = s->indexOf(u'\t');
    if (tab < 0) return 0;
    return platform::leadingInt(QStringView(*s).mid(tab + 1));
}

std::optional<QString> readBookText(const QString& bookFile) {
    return platform::readTextFile(pathInShelf(bookFile));
}

namespace {

QStringList names(bool skipNonBooks) {
    QStringList rows;
    if (!QFileInfo(folder()).isDir()) return rows;
    const platform::FileList list(folder());
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const QString name = list.Name(i);
        if (skipNonBooks && (name.endsWith(QStringLiteral("-Pointers.txt"), Qt::CaseInsensitive) ||
                             name.compare(QStringLiteral(".DS_Store"), Qt::CaseInsensitive) == 0))
            continue;
        rows.append(name.left(std::max<qsizetype>(0, name.size() - 4)));
    }
    rows.sort(Qt::CaseInsensitive);
    return rows;
}

} // namespace

QStringList listTitles() { return names(true); }

QStringList listAllNames() { return names(false); }

void deleteBook(const QString& title) {
    QFile::remove(pathInShelf(bookFileName(title)));
    QFile::remove(pathInShelf(pointerFileName(title)));
}

} // namespace shelf
