/*
 * Puts the desktop's address opener and beep behind the Desktop interface. When no program takes
 * an address, openAddress shows a caution box with the address, selectable, and a button that
 * copies it to the clipboard.
 */
#include "platform/desktop.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>

namespace platform {

bool RealDesktop::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void RealDesktop::beep() {
    QApplication::beep();
}

bool openAddress(Desktop& desktop, Dialogs& dialogs, const QUrl& url) {
    if (desktop.openUrl(url)) return true;
    // The scheme compare ignores case, so "MAILTO:" counts as mail too. For mail only the path is
    // shown and copied, so "mailto:a@b" gives "a@b".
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
    // Any other answer, closing the box included, only dismisses it; the result is false either
    // way.
    if (dialogs.ask(r) == Button::Alternate) QGuiApplication::clipboard()->setText(address);
    return false;
}

} // namespace platform
