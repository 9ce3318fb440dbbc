#pragma once

#include <QList>
#include <QString>

// The words of a PDF file page by page, as pdftotext reads them back, with
// their boxes in points from the top left corner of the paper.
struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};
using PdfPage = QList<PdfWord>;

// True when pdftotext can be run.
bool havePdfToText();
// The pages of the file; empty when it cannot be read.
QList<PdfPage> readPdfPages(const QString& path);
// The words of a page joined by single spaces.
QString pageText(const PdfPage& page);
