#include "book/etext_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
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

QString titleLine(QStringView text) {
    // Only the header: the title block comes before the start-of-book line.
    constexpr qsizetype HeaderChars = 20000;
    qsizetype headerEnd = text.indexOf(u"***");
    if (headerEnd < 0 || headerEnd > HeaderChars) headerEnd = std::min(text.size(), HeaderChars);
    const QStringView header = text.left(headerEnd);

    QString title;
    bool inTitle = false;
    for (QStringView line : header.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!inTitle) {
            if (line.startsWith(u"Title:", Qt::CaseInsensitive)) {
                title = line.mid(6).toString();
                inTitle = true;
            }
            continue;
        }
        // A long title goes on in indented lines.
        if (line.isEmpty() || !line.front().isSpace() || line.trimmed().isEmpty()) break;
        title += u' ' + line.trimmed().toString();
    }
    return title;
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
