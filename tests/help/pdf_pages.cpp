/*
 * Reads a PDF back as words with boxes by running pdftotext with -bbox, which writes an HTML page
 * to standard output. Regular expressions split that output into pages and then words, taking each
 * word's coordinates from its attributes in the order pdftotext writes them.
 */
#include "pdf_pages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTextDocumentFragment>

bool havePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QList<PdfPage> readPdfPages(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A timeout of 60 seconds or a nonzero exit gives an empty list, the same as a file that
    // cannot be read.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());

    // The lazy match keeps each hit to one page, and dot matching newlines lets a page span many
    // lines.
    static const QRegularExpression pageRe(QStringLiteral("<page[^>]*>(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">(.*?)</word>"));
    QList<PdfPage> pages;
    for (const auto& page : pageRe.globalMatch(html)) {
        PdfPage words;
        for (const auto& w : wordRe.globalMatch(page.captured(1)))
            words.append({QTextDocumentFragment::fromHtml(w.captured(5)).toPlainText(),
                          w.captured(1).toDouble(), w.captured(2).toDouble(),
                          w.captured(3).toDouble(), w.captured(4).toDouble()});
        pages.append(words);
    }
    return pages;
}

QString pageText(const PdfPage& page) {
    QStringList words;
    for (const PdfWord& w : page)
        words << w.text;
    return words.join(QChar(u' '));
}
