#pragma once

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/print_dialog.h"
#include "platform/screens.h"

#include <QList>
#include <QRect>
#include <functional>
#include <memory>

namespace platform {

// The user's desktop as the windows meet it: message boxes, the file and
// print dialogs, the desktop's services and the screens. The application
// makes one with the real ones and hands it to the windows, which reach it at
// each use; a test makes its own and puts scripted ones in, before or after
// the windows open, so that nothing waits for a click.
struct System {
    std::shared_ptr<Dialogs> dialogs = std::make_shared<WidgetDialogs>();
    std::shared_ptr<FileDialogs> fileDialogs = std::make_shared<WidgetFileDialogs>();
    std::shared_ptr<PrintDialogs> printDialogs = std::make_shared<WidgetPrintDialogs>();
    std::shared_ptr<Desktop> desktop = std::make_shared<RealDesktop>();
    // The usable rectangle of every screen, the primary first.
    std::function<QList<QRect>()> screens = availableScreens;

    // Opens url in the browser or mail program, or tells the user the
    // address (see platform::openAddress).
    bool openAddress(const QUrl& url) const {
        return platform::openAddress(*desktop, *dialogs, url);
    }
};

} // namespace platform
