/*
 * Builds the version window: a version caption and value laid out to fit, and a default button
 * that opens updateWindow for the main window. The file-level pointer theWindow is what instance()
 * returns and what platform::showSingle is given. It is cleared on close, and again on destruction
 * if it still names this window.
 */
#include "update/self_test.h"

#include "base/version.h"
#include "platform/single_window.h"
#include "update/small_windows.h"
#include "update/update_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
// Starts null; a closing or destroyed window clears it.
selfTest* theWindow = nullptr;
}

selfTest* selfTest::showWindow(QWidget* mainWindow) {
    return platform::showSingle(theWindow, [mainWindow] { return new selfTest(mainWindow); });
}

selfTest* selfTest::instance() {
    return theWindow;
}

selfTest::selfTest(QWidget* mainWindow) : mainWindow_(mainWindow) {
    using namespace update::ui;
    makeDocumentWindow(this, "selfTest", QStringLiteral("Self Test"), 212, 102);
    StaticText1 = label(this, "StaticText1", QStringLiteral("Version:"), QRect(38, 20, 61, 20),
                        systemFont(true), Qt::AlignLeft | Qt::AlignVCenter);
    StaticText2 = label(this, "StaticText2", QStringLiteral("2.2.1 Intel"), QRect(99, 20, 76, 20),
                        systemFont(true), Qt::AlignRight | Qt::AlignVCenter);
    StaticText2_Open();
    PushButton1 =
        button(this, "PushButton1", QStringLiteral("Check for Updates"), QRect(28, 61, 157, 21));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

selfTest::~selfTest() {
    // Compared with this because closeEvent may have cleared it already, and a newer window may
    // hold it by now.
    if (theWindow == this) theWindow = nullptr;
}

void selfTest::StaticText2_Open() {
    StaticText2->setText(QString::fromLatin1(version::Long));
    // 212 is the window width; the value may widen only up to x = 202.
    update::ui::captionAndValue(StaticText1, StaticText2, 212 - 10);
}

void selfTest::PushButton1_Action() {
    // mainWindow_ is a QPointer, so a main window destroyed since arrives as null.
    updateWindow::showWindow(mainWindow_);
}

void selfTest::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt gives the default button no Return of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PushButton1_Action();
        return;
    }
    // Every other key, Escape included, keeps the default handling.
    QWidget::keyPressEvent(event);
}

void selfTest::closeEvent(QCloseEvent* event) {
    // Asking for the window again before the deferred delete makes a new one.
    if (theWindow == this) theWindow = nullptr;
    event->accept();
}
