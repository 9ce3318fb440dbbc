/*
 * Tests printing the help guide: help::printPages on documents of known line heights, and the
 * Print Help command from the help window and from the main window. Output goes through the
 * fixture's scripted dialog to a PDF, which is read back with pdftotext, when installed, and split
 * into body and footer by each word's height on the page. An origin shift accounts for the paper
 * margin the dialog sets. Without pdftotext the checks on the read-back text are skipped.
 */
#include "help/help_text.h"
#include "help/print_help.h"
#include "help_fixture.h"
#include "main_window/main_window.h"
#include "pdf_pages.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using PrintTest = WithPrintDialog<testsupport::ParlavoxTest>;
using MainWindowPrintTest = WithPrintDialog<testsupport::MainWindowTest>;

// The footer of a page: the words on the footer line, and where "page"
// stands.
struct Footer {
    QStringList words;
    double left = -1, top = -1, bottom = -1;
};

// Words whose box reaches below the bottom of the text block belong to the
// footer.
constexpr double blockBottom = 36 + 672;

Footer footerOf(const PdfPage& page, double origin) {
    Footer f;
    for (const PdfWord& w : page) {
        // Words above the footer line are body text; the origin moves that line down by the paper
        // margin.
        if (w.yMin < blockBottom + origin) continue;
        // The first footer word resets the footer and gives its position, measured from the
        // origin.
        if (f.words.isEmpty()) f = {{}, w.xMin - origin, w.yMin - origin, w.yMax - origin};
        f.words << w.text;
    }
    return f;
}

QString bodyOf(const QList<PdfPage>& pages, double origin) {
    QString body;
    // Words are joined with no spaces and normalized so that a ligature read back as one letter
    // still matches the guide.
    for (const PdfPage& page : pages)
        for (const PdfWord& w : page)
            if (w.yMin < blockBottom + origin)
                body += w.text.normalized(QString::NormalizationForm_KC);
    return body;
}

QString withoutSpaces(QString text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // pdftotext reads ligatures such as "fi" back as one letter.
    return text.replace(QChar(0x00A0), QChar(u' '))
        .remove(space)
        .normalized(QString::NormalizationForm_KC);
}

// At a resolution of 72 one device pixel is one point, so layout sizes can be compared with the
// PDF's coordinates directly.
std::unique_ptr<QPrinter> pdfPrinter(const QString& path, int resolution) {
    platform::ScriptedPrintDialogs dialog;
    dialog.outputFile = path;
    dialog.resolution = resolution;
    return dialog.choosePrinter();
}

// Lines "row 1", "row 2" ... each exactly 24 points high, so that 28 of them
// fill the 672-point text block of a page. A fixed line height is given in
// pixels of 96 to the inch.
std::unique_ptr<QTextDocument> rows(int count) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    QTextBlockFormat fixed;
    fixed.setLineHeight(32, QTextBlockFormat::FixedHeight);
    for (int i = 1; i <= count; ++i) {
        // A block is inserted only between rows, so zero rows still leave one empty block.
        if (i > 1) c.insertBlock();
        c.setBlockFormat(fixed);
        c.insertText(QStringLiteral("row %1").arg(i));
    }
    return doc;
}

} // namespace

// The stamps the command may have taken, given the moments just before and
// just after it ran.
QStringList possibleStamps(const QDateTime& before, const QDateTime& after) {
    // If the clock moves on while the command runs, either the stamp from just before or the one
    // from just after may appear.
    return {help::printStamp(before), help::printStamp(after)};
}

TEST_F(PrintTest, PagesBreakBetweenWholeLinesWithOneFooterEach) {
    const struct {
        int rows;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {28, 1}, {29, 2}, {56, 2}, {57, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const QString path = pdfDir.filePath(QStringLiteral("rows%1.pdf").arg(c.rows));
        auto printer = pdfPrinter(path, 72);
        EXPECT_EQ(help::printPages(*printer, *rows(c.rows), QStringLiteral("9:41, 1/2/24")),
                  c.pages);
        // The printer is released before its file is read back.
        printer.reset();
        // Without pdftotext only the page count is checked; the skip is reported after every case
        // has run.
        if (!havePdfToText()) continue;
        const QList<PdfPage> pages = readPdfPages(path);
        ASSERT_EQ(pages.size(), c.pages);
        int next = 1;
        for (int p = 0; p < pages.size(); ++p) {
            const Footer footer = footerOf(pages[p], 0);
            EXPECT_EQ(footer.words,
                      QStringList({"page", QString::number(p + 1), "9:41,", "1/2/24"}));
            EXPECT_NEAR(footer.left, 40, 0.5);
            QStringList body;
            for (const PdfWord& w : pages[p])
                if (w.yMin < blockBottom) body << w.text;
            QStringList expected;
            // Each page should carry the next 28 rows or fewer, e.g. for 57 rows: 1 to 28, 29 to
            // 56, then 57.
            for (int last = std::min(next + 27, c.rows); next <= last; ++next)
                expected << QStringLiteral("row") << QString::number(next);
            EXPECT_EQ(body, expected) << "page " << p + 1;
            // With no rows a page has only its footer, so the top of the text block is checked
            // only when rows were printed.
            if (!pages[p].isEmpty() && c.rows > 0) {
                EXPECT_NEAR(pages[p].first().yMin, 36, 0.5) << "block top";
            }
        }
        EXPECT_EQ(next, c.rows + 1) << "every row printed";
    }
    if (!havePdfToText()) GTEST_SKIP() << "pdftotext not installed: page contents not read back";
}

TEST_F(PrintTest, HelpWindowPrintsTheGuideAndStaysOpen) {
    if (!havePdfToText()) GTEST_SKIP() << "pdftotext not installed";
    // Margins move the layout: it starts at the printable area's corner.
    printer->marginPoints = 18;
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    const QDateTime before = QDateTime::currentDateTime();
    child<QAction>(help, "FilePrint")->trigger();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(printer->shown, 1);
    EXPECT_EQ(HelpWindow::instance(), help);
    EXPECT_TRUE(help->isVisible());

    const QList<PdfPage> pages = readPdfPages(printer->outputFile);
    ASSERT_GE(pages.size(), 2) << "the guide takes more than one page";
    QStringList stamps;
    for (int p = 0; p < pages.size(); ++p) {
        const Footer footer = footerOf(pages[p], 18);
        ASSERT_GE(footer.words.size(), 3) << "page " << p + 1;
        EXPECT_EQ(footer.words.mid(0, 2), QStringList({"page", QString::number(p + 1)}));
        // Everything after "page" and the number is the time stamp.
        stamps << footer.words.mid(2).join(' ');
        EXPECT_NEAR(footer.left, 40, 0.5);
        EXPECT_LT(footer.top, 720);
        EXPECT_GT(footer.bottom, 720);
        EXPECT_LT(footer.bottom, 726);
        for (const PdfWord& w : pages[p]) {
            if (w.yMin >= blockBottom + 18) continue;
            EXPECT_GE(w.xMin, 36 + 18 - 0.5) << qPrintable(w.text);
            EXPECT_LE(w.xMax, 36 + 18 + 492 + 0.5) << qPrintable(w.text);
            EXPECT_GE(w.yMin, 36 + 18 - 0.5) << qPrintable(w.text) << " on page " << p + 1;
        }
    }
    EXPECT_TRUE(possibleStamps(before, after).contains(stamps.first()))
        << qPrintable(stamps.first());
    // Every page must carry the same stamp as the first.
    EXPECT_EQ(stamps.count(stamps.first()), stamps.size()) << "one stamp for the whole job";
    // Nothing lost or repeated where the pages break.
    EXPECT_EQ(bodyOf(pages, 18), withoutSpaces(help::guideText()));
}

TEST_F(PrintTest, CancelledDialogPrintsNothing) {
    printer->cancel = true;
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    child<QAction>(help, "FilePrint")->trigger();
    EXPECT_EQ(printer->shown, 1);
    EXPECT_FALSE(QFile::exists(printer->outputFile));
    EXPECT_EQ(HelpWindow::instance(), help);
}

TEST_F(MainWindowPrintTest, MainWindowCommandLeavesNoHelpWindow) {
    const struct {
        bool openBefore;
        bool cancel;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "open before " << c.openBefore << ", cancel " << c.cancel);
        // The output from the last case is removed so that the existence check reflects only this
        // case.
        QFile::remove(printer->outputFile);
        printer->cancel = c.cancel;
        // The count is reset so that each case must show the dialog exactly once.
        printer->shown = 0;
        if (c.openBefore) HelpWindow::showHelp(surroundings->system);
        EXPECT_TRUE(w->printHelp());
        EXPECT_EQ(printer->shown, 1);
        EXPECT_EQ(HelpWindow::instance(), nullptr);
        // Deferred deletions are run before scanning top-level widgets, so that a closed window is
        // not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<HelpWindow*>(top), nullptr) << "a help window is left";
        EXPECT_EQ(QFile::exists(printer->outputFile), !c.cancel);
        if (!c.cancel && havePdfToText()) {
            EXPECT_EQ(bodyOf(readPdfPages(printer->outputFile), 0),
                      withoutSpaces(help::guideText()));
        }
    }
}
