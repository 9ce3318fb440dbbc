/*
 * Runs the print dialog on a fresh high-resolution printer and hands the printer over only when
 * the user accepts.
 */
#include "platform/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {

std::unique_ptr<QPrinter> WidgetPrintDialogs::choosePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), nullptr);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
}

} // namespace platform
