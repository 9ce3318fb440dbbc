#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QWidget;

namespace platform {

enum class Icon { None, Note, Caution, Stop, Question };
enum class Button { OK, Cancel, Yes, No, Alternate };

// One modal message box or message dialog, exactly as the user meets it.
struct MessageRequest {
    QString title;
    QString text;
    QString secondaryText;
    Icon icon = Icon::None;
    QList<Button> buttons{Button::OK};
    Button defaultButton = Button::OK;
    QString alternateCaption;    // caption of Button::Alternate, when shown
    bool selectableText = false; // the text can be selected and copied
    // Captions of standard buttons that say what they do here ("Stay"),
    // in place of their usual ones.
    QMap<Button, QString> captions;
};

// Every modal box of the program goes through this seam, so tests can answer
// them without a real dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Button ask(const MessageRequest& request) = 0;

    // Shorthands for the boxes the program shows.
    void msgBox(const QString& text);
    Button okCancel(const QString& text, Icon icon, Button defaultButton);
    Button yesNoCancel(const QString& text, Icon icon, Button defaultButton);
};

// The real boxes (QMessageBox, modal to the active window).
class WidgetDialogs : public Dialogs {
public:
    Button ask(const MessageRequest& request) override;
};

} // namespace platform
