#pragma once

#include <QUrl>

namespace platform {

// The desktop services the program uses: opening an address in the web
// browser or mail client, and the system beep.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual void beep() = 0;
};

class RealDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
    void beep() override;
};

class Dialogs;

// Opens url in the web browser, or a "mailto:" address in the mail program.
// When no program takes it, the user is told so and is shown the address,
// selectable and with a button that copies it, so it can be used by hand.
// False in that case.
bool openAddress(Desktop& desktop, Dialogs& dialogs, const QUrl& url);

} // namespace platform
