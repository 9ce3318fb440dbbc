#include "app/app.h"
#include "app/command_line.h"
#include "app/quit_on_signal.h"
#include "app/single_instance.h"
#include "main_window/main_window.h"
#include "platform/text_file.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    platform::reportFileSizeLimitAsError();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlavox"));
    QApplication::setDesktopFileName(QStringLiteral("parlavox"));
    const CommandLine command = parseCommandLine(QApplication::arguments(), QDir::currentPath());
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "parlavox: %s\n", qPrintable(command.error));
        return 2;
    }
    if (!command.output.isEmpty()) {
        std::fputs(qPrintable(command.output), stdout);
        return 0;
    }
    // A program already running for this user takes the files and comes to
    // the front; this start then ends.
    app::SingleInstance instance;
    if (instance.start(command.files) == app::SingleInstance::Start::HandedOver) return 0;

    // Closing the main window ends the program; the small windows go with it.
    QApplication::setQuitOnLastWindowClosed(false);
    App app;
    QObject::connect(&instance, &app::SingleInstance::filesArrived, &app,
                     [&app](const QStringList& files) { app.openFiles(files); });
    // Ending can take a moment after the window has gone (the reading place
    // of a long book is written once its lines are counted); a start meanwhile
    // must not hand its files to this program.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &instance,
                     &app::SingleInstance::stopListening);
    quitOnSignals([&app] {
        if (MainWindow* w = app.mainWindow())
            w->close();
        else
            QApplication::quit();
    });
    QTimer::singleShot(0, &app, [&app, files = command.files] {
        app.start();
        app.openFiles(files);
    });
    return QApplication::exec();
}
