#include "app/app.h"
#include "app/quit_on_signal.h"
#include "main_window/window1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlavox"));
    QApplication::setDesktopFileName(QStringLiteral("parlavox"));
    // Closing the main window ends the program; the small windows go with it.
    QApplication::setQuitOnLastWindowClosed(false);
    App app;
    quitOnSignals([&app] {
        if (Window1* w = app.mainWindow()) w->close();
        else QApplication::quit();
    });
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return QApplication::exec();
}
