#pragma once

#include <QList>
#include <QUrl>
#include <memory>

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

Desktop& desktop();

// Opens url in the web browser, or a "mailto:" address in the mail program.
// When no program takes it, the user is told so and is shown the address,
// selectable and with a button that copies it, so it can be used by hand.
// False in that case.
bool openAddress(const QUrl& url);
// Installs the desktop services to use; nullptr puts the real ones back.
void setDesktop(std::shared_ptr<Desktop> replacement);

} // namespace platform
