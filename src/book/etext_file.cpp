#include "book/etext_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>

namespace book {

static_assert(MaxEtextBytes == 64 * 1024 * 1024, "the messages name the limit");

namespace {

// Windows-1252 where it differs from ISO-8859-1 (bytes 0x80 to 0x9F). The
// five bytes it leaves undefined keep their ISO-8859-1 meaning, so no byte is
// ever lost or replaced.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) c = QChar(Cp1252High[c.unicode() - 0x80]);
    return text;
}

bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype n) {
    return bytes.size() >= n && std::memcmp(bytes.constData(), prefix, size_t(n)) == 0;
}

bool isZipArchive(const QByteArray& bytes) {
    // Local file header, empty archive, spanned archive. An EPUB is a ZIP.
    return startsWith(bytes, "PK\x03\x04", 4) || startsWith(bytes, "PK\x05\x06", 4) ||
           startsWith(bytes, "PK\x07\x08", 4);
}

bool isUtf16(const QByteArray& bytes) {
    return startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2);
}

QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

QString refusal(const QString& path, const char* text) {
    return QString::fromUtf8(text).arg(quoted(path));
}

// Both places filled at once, so that a "%2" in a file's name stays as it is.
QString refusal(const QString& path, const char* text, const QString& detail) {
    return QString::fromUtf8(text).arg(quoted(path), detail);
}

// Rounded up: a file just over the limit must not read as "64 MB".
QString megabytes(qint64 bytes) {
    constexpr qint64 MB = 1024 * 1024;
    return QString::number((bytes + MB - 1) / MB);
}

const char* const ChooseTextFile = " Choose the plain-text (.txt) file of an e-book.";

} // namespace

QString decodeEtext(const QByteArray& bytes) {
    if (isUtf16(bytes)) {
        QStringDecoder utf16(bytes.startsWith('\xFF') ? QStringDecoder::Utf16LE
                                                      : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    QByteArrayView view(bytes);
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) return text;
    return fromCp1252(bytes);
}

EtextFile readEtextFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {{}, refusal(path, "The file %1 could not be found.")};
    if (info.isDir())
        return {{},
                refusal(path, "%1 is a folder, not an e-book.") + QLatin1String(ChooseTextFile)};
    if (!info.isFile())
        return {{}, refusal(path, "%1 is not a regular file.") + QLatin1String(ChooseTextFile)};
    if (info.size() > MaxEtextBytes)
        return {{},
                refusal(path,
                        "The file %1 is too large for a book: it holds %2 MB, and the limit "
                        "is 64 MB.",
                        megabytes(info.size()))};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, refusal(path, "The file %1 could not be read: %2.", file.errorString())};
    // Read no more than the limit allows, whatever size the file claimed.
    const QByteArray bytes = file.read(MaxEtextBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, refusal(path, "The file %1 could not be read: %2.", file.errorString())};
    if (bytes.size() > MaxEtextBytes)
        return {{}, refusal(path, "The file %1 is too large for a book: the limit is 64 MB.")};
    if (bytes.isEmpty()) return {{}, refusal(path, "The file %1 is empty.")};

    if (isZipArchive(bytes))
        return {{},
                refusal(path, "The file %1 is a compressed archive (EPUB or ZIP), not plain "
                              "text.") +
                    QLatin1String(ChooseTextFile)};
    const QString binary =
        refusal(path, "The file %1 is not plain text.") + QLatin1String(ChooseTextFile);
    if (!isUtf16(bytes) && bytes.contains('\0')) return {{}, binary};
    QString text = decodeEtext(bytes);
    if (text.contains(QChar(0))) return {{}, binary};
    return {std::move(text), {}};
}

namespace {

// Characters no book title can hold as a file name become a hyphen or a
// space; what is left is one line with single spaces.
QString cleanTitle(QString title) {
    for (QChar& c : title) {
        if (c == u'/' || c == u'\\')
            c = u'-';
        else if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    title = title.simplified();
    // Well below any file system's name limit, and still whole in the field.
    constexpr qsizetype MaxTitle = 120;
    if (title.size() > MaxTitle) {
        const qsizetype cut = title.lastIndexOf(u' ', MaxTitle);
        title.truncate(cut > 0 ? cut : MaxTitle);
    }
    if (title == u"." || title == u"..") return {};
    return title;
}

// Where the book itself begins, which ends the header: the start line of
// newer e-texts ("*** START OF THE PROJECT GUTENBERG EBOOK ...") or the end
// of the small print of older ones ("*END*THE SMALL PRINT! ..."). Other lines
// of asterisks are banners ("*****These Etexts Are Prepared By ...") that
// older e-texts put before their title.
bool startsTheBook(QStringView line) {
    line = line.trimmed();
    if (line.startsWith(u"*END*THE SMALL PRINT", Qt::CaseInsensitive) ||
        line.startsWith(u"*END THE SMALL PRINT", Qt::CaseInsensitive))
        return true;
    if (!line.startsWith(u"***")) return false;
    while (line.startsWith(u'*'))
        line = line.mid(1);
    return line.trimmed().startsWith(u"START OF", Qt::CaseInsensitive);
}

// The lines of the header, each without its line end.
QList<QStringView> headerLines(QStringView text) {
    // A text without either start line is searched no further than this.
    constexpr qsizetype HeaderChars = 20000;
    QList<QStringView> lines;
    for (QStringView line : text.left(HeaderChars).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (startsTheBook(line)) break;
        lines.append(line);
    }
    return lines;
}

// The "Title:" line, with the indented lines a long title goes on in.
QString titleField(const QList<QStringView>& lines) {
    QString title;
    bool inTitle = false;
    for (QStringView line : lines) {
        if (!inTitle) {
            if (line.startsWith(u"Title:", Qt::CaseInsensitive)) {
                title = line.mid(6).toString();
                inTitle = true;
            }
            continue;
        }
        if (line.isEmpty() || !line.front().isSpace() || line.trimmed().isEmpty()) break;
        title += u' ' + line.trimmed().toString();
    }
    return title;
}

// Where the author follows the title in a naming line: ", by", or a closing
// quote and "by" ("Siddhartha," by ...). A "by" without either may belong to
// the title ("Stories by English Authors").
qsizetype authorAt(QStringView line) {
    static const QRegularExpression by(
        QStringLiteral(R"((?:,["\x{201D}]?|["\x{201D}])\s+by(?=\s|$))"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype at = -1;
    for (const QRegularExpressionMatch& m : by.globalMatch(line))
        at = m.capturedStart();
    return at;
}

// A title in quotes loses them: "Siddhartha" is the book's name.
QString withoutQuotes(QString title) {
    const auto isQuote = [](QChar c) { return c == u'"' || c == u'\u201C' || c == u'\u201D'; };
    const qsizetype quotes = std::count_if(title.cbegin(), title.cend(), isQuote);
    if (title.isEmpty() || !isQuote(title.front())) return title;
    if (quotes == 1) return title.mid(1);
    if (quotes == 2 && isQuote(title.back())) return title.mid(1, title.size() - 2);
    return title;
}

// Older e-texts have no "Title:" line and name the book in a line of their
// header instead: "The Project Gutenberg Etext of <title>, by <author>",
// "Project Gutenberg's Etext of ...", "The Project Gutenberg EBook of ...",
// at times between asterisks. A title wrapped onto the next line before its
// author is joined to it.
QString namingLineTitle(const QList<QStringView>& lines) {
    static const QRegularExpression etextOf(
        QStringLiteral(R"(^[\s*]*(?:the\s+)?project\s+gutenberg(?:['\x{2019}]s)?\s+)"
                       R"((?:e-?text|e-?book|edition)(?:\s+of\s+|\s*[;:]\s*)(.*?)[\s*]*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // "Project Gutenberg's <title>, by <author>": only with its author, as
    // sentences of the header begin so too.
    static const QRegularExpression possessive(
        QStringLiteral(R"(^[\s*]*project\s+gutenberg['\x{2019}]s\s+(.*?)[\s*]*$)"),
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(u"gutenberg", Qt::CaseInsensitive)) continue;
        QString named;
        if (const QRegularExpressionMatch m = etextOf.match(lines[i]); m.hasMatch()) {
            named = m.captured(1);
        } else if (const QRegularExpressionMatch p = possessive.match(lines[i]);
                   p.hasMatch() && authorAt(p.capturedView(1)) > 0) {
            named = p.captured(1);
        } else {
            continue;
        }
        if (authorAt(named) < 0 && i + 1 < lines.size()) {
            const QStringView next = lines[i + 1].trimmed();
            if (!next.isEmpty() && !next.startsWith(u'*') && authorAt(next) >= 0)
                named += u' ' + next.toString();
        }
        if (const qsizetype at = authorAt(named); at >= 0) named.truncate(at);
        named = withoutQuotes(named.trimmed());
        if (!named.isEmpty()) return named;
    }
    return {};
}

QString titleLine(QStringView text) {
    const QList<QStringView> lines = headerLines(text);
    const QString title = titleField(lines);
    return title.trimmed().isEmpty() ? namingLineTitle(lines) : title;
}

QString nameOfFile(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

} // namespace

QString etextTitle(QStringView text, const QString& path) {
    if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
    const QString fromHeader = cleanTitle(titleLine(text));
    return fromHeader.isEmpty() ? cleanTitle(nameOfFile(path)) : fromHeader;
}

} // namespace book
