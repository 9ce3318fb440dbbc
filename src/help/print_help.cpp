#include "help/print_help.h"

#include "app/app.h"
#include "help/help_window.h"
#include "main_window/main_window.h"
#include "main_window/surroundings.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace help {

namespace {

// The page layout, in points. It is the same on any paper; only paper too
// small for it shrinks it as a whole.
constexpr qreal layoutWidth = 540;
constexpr qreal layoutHeight = 720;
constexpr qreal blockLeft = 36;
constexpr qreal blockTop = 36;
constexpr qreal blockWidth = layoutWidth - 48;
constexpr qreal blockHeight = layoutHeight - 48;
constexpr qreal pageNumberLeft = 40;
constexpr qreal stampLeft = 100;
constexpr qreal footerBaseline = 720;

QFont blockFont() {
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

QFont footerFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(false);
    return font;
}

} // namespace

StyledTextPrinter::StyledTextPrinter(const QTextDocument& source, qreal width, QPaintDevice* device)
    : doc_(source.clone()) {
    doc_->setDefaultFont(source.defaultFont());
    // Fonts are measured on the device that will draw them, so the lines
    // break on paper where they are drawn.
    doc_->documentLayout()->setPaintDevice(device);
    doc_->setDocumentMargin(0);
    doc_->setTextWidth(width);
    if (doc_->isEmpty()) return;
    QAbstractTextDocumentLayout* layout = doc_->documentLayout();
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            lines_.append(QRectF(0, box.top() + line.y(), width, line.height()));
        }
    }
}

StyledTextPrinter::~StyledTextPrinter() = default;

void StyledTextPrinter::drawBlock(QPainter& painter, const QRectF& rect) {
    if (!hasMore()) return;
    const qreal top = lines_[next_].top();
    qsizetype end = next_ + 1;
    while (end < lines_.size() && lines_[end].bottom() - top <= rect.height())
        ++end;
    const qreal bottom = lines_[end - 1].bottom();

    // Sideways the clip leaves room for slanted letters; up and down it
    // ends with the block's last whole line.
    const QRectF clip(-rect.left(), top, doc_->textWidth() + 2 * rect.left(), bottom - top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // The layout draws every line that touches its clip; a line that only
    // borders the block must not be drawn, or the page would hold hidden
    // copies of its neighbours' lines.
    context.clip = clip.adjusted(0, 1, 0, -1);
    painter.save();
    painter.translate(rect.left(), rect.top() - top);
    painter.setClipRect(clip);
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();
    next_ = end;
}

QString printStamp(const QDateTime& moment) {
    const QLocale locale = QLocale::system();
    return locale.toString(moment.time(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(moment.date(), QLocale::ShortFormat);
}

int printPages(QPrinter& printer, const QTextDocument& text, const QString& stamp) {
    QPainter painter;
    // A printer that cannot start a job has said so through the print
    // system already.
    if (!painter.begin(&printer)) return 0;

    const qreal dots = printer.resolution() / 72.0;
    const QSizeF paper = printer.pageLayout().paintRect(QPageLayout::Point).size();
    const qreal fit = std::min({1.0, paper.width() / layoutWidth, paper.height() / layoutHeight});
    painter.scale(fit, fit);

    int page = 1;
    auto drawFooter = [&] {
        painter.setFont(footerFont());
        painter.drawText(QPointF(pageNumberLeft * dots, footerBaseline * dots),
                         QStringLiteral("page %1").arg(page));
        painter.drawText(QPointF(stampLeft * dots, footerBaseline * dots), stamp);
    };

    painter.setPen(Qt::black);
    painter.setFont(blockFont());
    StyledTextPrinter styled(text, blockWidth * dots, &printer);
    const QRectF block(blockLeft * dots, blockTop * dots, blockWidth * dots, blockHeight * dots);
    while (styled.hasMore()) {
        styled.drawBlock(painter, block);
        if (styled.hasMore()) {
            drawFooter();
            painter.setFont(blockFont());
            printer.newPage();
            ++page;
        }
        // Windows keep redrawing during a long job; input waits, so no
        // command can start while this one draws.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    drawFooter();
    painter.end();
    return page;
}

void printHelp(HelpWindow& window) {
    // The moment the command was chosen, not when the dialog was closed.
    const QString stamp = printStamp(QDateTime::currentDateTime());
    QPointer<HelpWindow> source(&window);
    std::unique_ptr<QPrinter> printer = window.system().printDialogs->choosePrinter();
    if (!printer || !source) return;
    printPages(*printer, source->guide(), stamp);
}

} // namespace help

bool MainWindow::printHelp() {
    HelpWindow* window = HelpWindow::instance();
    if (!window) window = HelpWindow::showHelp(surroundings_.system);
    help::printHelp(*window);
    if (HelpWindow* open = HelpWindow::instance()) open->close();
    return true;
}

bool App::showHelp() {
    HelpWindow::showHelp(surroundings_.system);
    return true;
}
