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

// Records what would have been opened and how often the beep sounded.
class ScriptedDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    void beep() override { ++beeps; }
    QList<QUrl> opened;
    int beeps = 0;
};

Desktop& desktop();
// Installs the desktop services to use; nullptr puts the real ones back.
void setDesktop(std::shared_ptr<Desktop> replacement);

} // namespace platform
