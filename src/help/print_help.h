#pragma once

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

class HelpWindow;
class QPainter;
class QPaintDevice;
class QPrinter;
class QTextDocument;

namespace help {

// Draws a styled text in blocks of whole lines, one block a page. The text
// is laid out once, for the given width, on the device it is drawn to.
class StyledTextPrinter {
public:
    StyledTextPrinter(const QTextDocument& source, qreal width, QPaintDevice* device);
    ~StyledTextPrinter();

    bool hasMore() const { return next_ < lines_.size(); }
    // Draws the lines from the next undrawn one that fit into rect, at its
    // top left corner. At least one line is drawn, so a line taller than the
    // rectangle cannot stall the job.
    void drawBlock(QPainter& painter, const QRectF& rect);

private:
    std::unique_ptr<QTextDocument> doc_;
    QList<QRectF> lines_; // each line's box in the document
    qsizetype next_ = 0;
};

// The footer's date and time: the short time, ", ", the short date, both in
// the user's own formats.
QString printStamp(const QDateTime& moment);

// Prints a styled text on the layout of the help pages, a footer with the
// page number and the stamp on each page. Returns the number of pages.
int printPages(QPrinter& printer, const QTextDocument& text, const QString& stamp);

// The Print Help command: the stamp, the print dialog, then the pages of the
// help window's text. Cancelling the dialog prints nothing.
void printHelp(HelpWindow& window);

} // namespace help
