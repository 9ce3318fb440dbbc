#pragma once

#include <QString>
#include <memory>

class QPrinter;

namespace platform {

// The standard print dialog: it hands back a printer ready for a job, or
// nothing when the user cancels. Tests replace it so that no real dialog
// waits for a click.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    virtual std::unique_ptr<QPrinter> choosePrinter() = 0;
};

// The real QPrintDialog, with no parent window and no page set-up of ours.
class WidgetPrintDialogs : public PrintDialogs {
public:
    std::unique_ptr<QPrinter> choosePrinter() override;
};

} // namespace platform
