#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
namespace platform {
struct System;
}

// The about window: product, version, credits, and the ways to reach the
// maker. At most one exists; closing it destroys it. Tests and screen
// readers find its controls by their design names (objectName).
class AboutBox : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window, or brings the open one to the front.
    // Its buttons open addresses through system, which outlives it.
    static AboutBox* showWindow(platform::System& system);
    static AboutBox* instance();

    ~AboutBox() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit AboutBox(platform::System& system);
    // Puts the running version beside its caption.
    void showVersion();
    void emailAuthor();
    void visitWebSite();

    platform::System& system_;
    QLabel* productLabel_ = nullptr;
    QLabel* versionCaption_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* creditsLabel_ = nullptr;
    QPushButton* emailButton_ = nullptr;
    QPushButton* webSiteButton_ = nullptr;
};
