#include "platform/print_dialog.h"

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

PrintDialogs& printDialogs() {
    return *current();
}

void setPrintDialogs(std::shared_ptr<PrintDialogs> replacement) {
    current() = replacement ? std::move(replacement) : std::make_shared<WidgetPrintDialogs>();
}

} // namespace platform
