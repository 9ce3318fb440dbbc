/*
 * Builds the about window from fixed-position labels and two buttons, then replaces the designed
 * version text with version::Long and lays out caption and value again so both fit. showWindow
 * hands instance(), an open AboutBox found by platform::findWindow, and a factory to
 * platform::showSingle. Both buttons pass an address from update/addresses to the platform::System
 * held by reference.
 */
#include "update/about_box.h"

#include "base/version.h"
#include "platform/single_window.h"
#include "platform/system.h"
#include "update/addresses.h"
#include "update/small_windows.h"

#include <QCloseEvent>

AboutBox* AboutBox::showWindow(platform::System& system) {
    return platform::showSingle(instance(), [&system] { return new AboutBox(system); });
}

AboutBox* AboutBox::instance() {
    return platform::findWindow<AboutBox>(/*openOnly=*/true);
}

AboutBox::AboutBox(platform::System& system) : system_(system) {
    using namespace update::ui;
    makeDocumentWindow(this, "AboutBox", QStringLiteral("About..."), 264, 258);
    productLabel_ = label(this, "StaticText1", QStringLiteral("Parlavox"), QRect(20, 20, 224, 45),
                          arial(30, true), Qt::AlignCenter);
    versionCaption_ = label(this, "StaticText3", QStringLiteral("Version:"), QRect(72, 60, 56, 20),
                            arial(12, true), Qt::AlignLeft | Qt::AlignVCenter);
    versionLabel_ =
        label(this, "StaticText4", QStringLiteral("2.1.0 Intel"), QRect(125, 60, 67, 20),
              arial(12, true), Qt::AlignRight | Qt::AlignVCenter);
    // showVersion dereferences both version labels, so it must run after they exist; it overwrites
    // the designed text.
    showVersion();
    creditsLabel_ =
        label(this, "StaticText2",
              QStringLiteral("Developed by\nThe Parlavox Team\n\nSr. Beta Tester\nOur Readers"),
              QRect(20, 86, 224, 87), systemFont(false), Qt::AlignHCenter | Qt::AlignTop);
    emailButton_ =
        button(this, "PushButton1", QStringLiteral("Email Author"), QRect(72, 180, 120, 21));
    // Connected with this as context, so the handler is dropped when the window is destroyed.
    connect(emailButton_, &QPushButton::clicked, this, [this] { emailAuthor(); });
    webSiteButton_ =
        button(this, "PushButton2", QStringLiteral("Visit Web Site"), QRect(72, 217, 120, 21));
    connect(webSiteButton_, &QPushButton::clicked, this, [this] { visitWebSite(); });
}

AboutBox::~AboutBox() = default;

void AboutBox::showVersion() {
    versionLabel_->setText(QString::fromLatin1(version::Long));
    // 264 is the window width given above; minus 10, neither label may reach past x = 254.
    update::ui::captionAndValue(versionCaption_, versionLabel_, 264 - 10);
}

void AboutBox::emailAuthor() {
    system_.openAddress(update::authorMail());
}

void AboutBox::visitWebSite() {
    system_.openAddress(update::webSite());
}

// With WA_DeleteOnClose, set by makeDocumentWindow, accepting the close also deletes the window.
void AboutBox::closeEvent(QCloseEvent* event) {
    // Closed, it no longer counts as the open one (see instance()).
    event->accept();
}
