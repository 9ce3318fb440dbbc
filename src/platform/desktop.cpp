#include "platform/desktop.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>

namespace platform {

namespace {
std::shared_ptr<Desktop>& current() {
    static std::shared_ptr<Desktop> instance = std::make_shared<RealDesktop>();
    return instance;
}
} // namespace

bool RealDesktop::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void RealDesktop::beep() {
    QApplication::beep();
}

Desktop& desktop() {
    return *current();
}

void setDesktop(std::shared_ptr<Desktop> replacement) {
    current() = replacement ? std::move(replacement) : std::make_shared<RealDesktop>();
}

bool openAddress(const QUrl& url) {
    if (desktop().openUrl(url)) return true;
    const bool mail = url.scheme().compare(QStringLiteral("mailto"), Qt::CaseInsensitive) == 0;
    const QString address = mail ? url.path() : url.toString();
    MessageRequest r;
    r.icon = Icon::Caution;
    r.text =
        mail ? QStringLiteral("Your mail program could not be opened. To write, send an e-mail to "
                              "this address:\n\n") +
                   address
             : QStringLiteral("Your web browser could not be opened. To go on, open this address "
                              "in a web browser:\n\n") +
                   address;
    r.selectableText = true;
    r.buttons = {Button::OK, Button::Alternate};
    r.alternateCaption = QStringLiteral("Copy Address");
    if (dialogs().ask(r) == Button::Alternate) QGuiApplication::clipboard()->setText(address);
    return false;
}

} // namespace platform
