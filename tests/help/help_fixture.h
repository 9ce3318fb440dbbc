#pragma once

#include "help/help_window.h"
#include "platform/print_dialog.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Removes a help window left over by a test, and lets deferred deletions
// happen so that a closed window is really gone.
inline void destroyHelpWindow() {
    delete HelpWindow::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A scripted print dialog installed for the test, printing to a PDF file in
// a private folder.
template <typename Base> class WithPrintDialog : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        printer = std::make_shared<platform::ScriptedPrintDialogs>();
        printer->outputFile = pdfDir.filePath(QStringLiteral("help.pdf"));
        this->surroundings->system.printDialogs = printer;
    }
    void TearDown() override {
        destroyHelpWindow();
        Base::TearDown();
    }
    QTemporaryDir pdfDir;
    std::shared_ptr<platform::ScriptedPrintDialogs> printer;
};
