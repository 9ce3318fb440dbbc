/*
 * Shows the running version in a small window whose button, or Return and Enter, opens the update
 * check with the main window, system and server this window was given. showWindow hands
 * platform::showSingle the result of instance() and a factory that builds a new window, and
 * instance() asks platform::findWindow for an open VersionWindow only. The constructor lays out
 * the caption, the value and the button, then showVersion replaces the value's design text with
 * version::Long.
 */
#include "update/version_window.h"

#include "base/version.h"
#include "platform/single_window.h"
#include "update/small_windows.h"
#include "update/update_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

VersionWindow* VersionWindow::showWindow(QWidget* mainWindow, platform::System& system,
                                         const update::UpdateServer& server) {
    // The lambda captures system and server by reference, so both must still be alive whenever the
    // factory runs.
    return platform::showSingle(instance(), [mainWindow, &system, &server] {
        return new VersionWindow(mainWindow, system, server);
    });
}

VersionWindow* VersionWindow::instance() {
    return platform::findWindow<VersionWindow>(/*openOnly=*/true);
}

VersionWindow::VersionWindow(QWidget* mainWindow, platform::System& system,
                             const update::UpdateServer& server)
    : mainWindow_(mainWindow), system_(system), server_(server) {
    using namespace update::ui;
    makeDocumentWindow(this, "selfTest", QStringLiteral("Self Test"), 212, 102);
    versionCaption_ = label(this, "StaticText1", QStringLiteral("Version:"), QRect(38, 20, 61, 20),
                            systemFont(true), Qt::AlignLeft | Qt::AlignVCenter);
    // This design text is overwritten by showVersion straight after, so it never reaches the user.
    versionLabel_ = label(this, "StaticText2", QStringLiteral("2.2.1 Intel"), QRect(99, 20, 76, 20),
                          systemFont(true), Qt::AlignRight | Qt::AlignVCenter);
    showVersion();
    checkButton_ =
        button(this, "PushButton1", QStringLiteral("Check for Updates"), QRect(28, 61, 157, 21));
    checkButton_->setDefault(true);
    connect(checkButton_, &QPushButton::clicked, this, [this] { checkForUpdates(); });
}

VersionWindow::~VersionWindow() = default;

void VersionWindow::showVersion() {
    versionLabel_->setText(QString::fromLatin1(version::Long));
    // The width passed on is the window's design width less 10: 212 - 10 = 202.
    update::ui::captionAndValue(versionCaption_, versionLabel_, 212 - 10);
}

void VersionWindow::checkForUpdates() {
    UpdateWindow::showWindow(mainWindow_, system_, server_);
}

void VersionWindow::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt gives the default button no Return of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        checkForUpdates();
        return;
    }
    // Every other key gets QWidget's default handling.
    QWidget::keyPressEvent(event);
}

void VersionWindow::closeEvent(QCloseEvent* event) {
    // Asking for the window again before the deferred delete makes a new
    // one: instance() looks for one that is open.
    event->accept();
}
