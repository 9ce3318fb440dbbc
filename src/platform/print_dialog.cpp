#include "platform/print_dialog.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {

std::shared_ptr<PrintDialogs>& current() {
    static std::shared_ptr<PrintDialogs> instance = std::make_shared<WidgetPrintDialogs>();
    return instance;
}

} // namespace

std::unique_ptr<QPrinter> WidgetPrintDialogs::choosePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), nullptr);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
}

std::unique_ptr<QPrinter> ScriptedPrintDialogs::choosePrinter() {
    ++shown;
    if (cancel) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(outputFile);
    printer->setResolution(resolution);
    printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point));
    return printer;
}

PrintDialogs& printDialogs() {
    return *current();
}

void setPrintDialogs(std::shared_ptr<PrintDialogs> replacement) {
    current() = replacement ? std::move(replacement) : std::make_shared<WidgetPrintDialogs>();
}

} // namespace platform
