#include "platform/desktop.h"

#include <QApplication>
#include <QDesktopServices>

namespace platform {

namespace {
std::shared_ptr<Desktop>& current() {
    static std::shared_ptr<Desktop> instance = std::make_shared<RealDesktop>();
    return instance;
}
} // namespace

bool RealDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void RealDesktop::beep() { QApplication::beep(); }

Desktop& desktop() { return *current(); }

void setDesktop(std::shared_ptr<Desktop> replacement) {
    current() = replacement ? std::move(replacement) : std::make_shared<RealDesktop>();
}

} // namespace platform
