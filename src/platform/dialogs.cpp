/*
 * Shows each MessageRequest as a modal QMessageBox over the active window and maps the clicked
 * button back to a Button. The shorthand helpers only fill a request and pass it to the virtual
 * ask, so a test implementation of ask serves them too.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// Icon::None falls through to NoIcon.
QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Note:
        return QMessageBox::Information;
    case Icon::Caution:
        return QMessageBox::Warning;
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Alternate has no standard counterpart; ask adds it as a custom button and never passes it here.
QMessageBox::StandardButton toQt(Button button) {
    switch (button) {
    case Button::OK:
        return QMessageBox::Ok;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Alternate:
        break;
    }
    return QMessageBox::NoButton;
}

} // namespace

Button WidgetDialogs::ask(const MessageRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    // An empty title falls back to the program's name.
    box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Parlavox") : request.title);
    box.setText(request.text);
    box.setInformativeText(request.secondaryText);
    box.setIcon(toQt(request.icon));
    if (request.selectableText)
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QAbstractButton* alternate = nullptr;
    for (Button b : request.buttons) {
        if (b == Button::Alternate) {
            // The pointer is kept because standardButton cannot name a custom button once exec
            // returns.
            alternate = box.addButton(request.alternateCaption, QMessageBox::ActionRole);
            if (request.defaultButton == b)
                box.setDefaultButton(static_cast<QPushButton*>(alternate));
        } else {
            QPushButton* added = box.addButton(toQt(b));
            if (request.captions.contains(b)) added->setText(request.captions.value(b));
            if (request.defaultButton == b) box.setDefaultButton(added);
        }
    }
    // Escape maps to Cancel only when Cancel is offered.
    if (request.buttons.contains(Button::Cancel))
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == alternate) return Button::Alternate;
    switch (box.standardButton(clicked)) {
    case QMessageBox::Ok:
        return Button::OK;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    default:
        break;
    }
    // Closing the box without a standard answer lands here: Cancel when offered, else the default
    // button, so an OK-only box closed by its window control answers OK.
    return request.buttons.contains(Button::Cancel) ? Button::Cancel : request.defaultButton;
}

void Dialogs::msgBox(const QString& text) {
    MessageRequest r;
    r.text = text;
    ask(r);
}

Button Dialogs::okCancel(const QString& text, Icon icon, Button defaultButton) {
    MessageRequest r;
    r.text = text;
    r.icon = icon;
    r.buttons = {Button::OK, Button::Cancel};
    r.defaultButton = defaultButton;
    return ask(r);
}

Button Dialogs::yesNoCancel(const QString& text, Icon icon, Button defaultButton) {
    MessageRequest r;
    r.text = text;
    r.icon = icon;
    r.buttons = {Button::Yes, Button::No, Button::Cancel};
    r.defaultButton = defaultButton;
    return ask(r);
}

} // namespace platform
