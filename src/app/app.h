#pragma once

#include "prefs/preferences.h"

#include <QObject>
#include <QStringList>

class MainWindow;

// The application object: start-up and the application-level menu commands
// (Check Now, About..., Show Help), which work whichever window is in front.
class App : public QObject {
    Q_OBJECT
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // The opening of the application: preferences, the bookshelf folder, the
    // synthesizer, then the main window, created with the preferences and
    // shown.
    void start();
    // Enables the Help menu's items whenever the menus are about to show.
    void enableMenuItems();

    bool checkForUpdateNow();
    bool showAboutBox();
    bool showHelp();

    MainWindow* mainWindow() const;

    // Files the program was asked to open, by its command line or by a later
    // start: the main window comes to the front and makes a book of each.
    // Asked before the window exists, they wait for it.
    void openFiles(const QStringList& files);

private:
    void registerMenuHandlers(MainWindow* window);
    // Read at the opening and handed to the main window, which changes them
    // and writes them as it closes; the window is deleted before them.
    prefs::Preferences preferences_;
    MainWindow* window_ = nullptr;
    QStringList waitingFiles_;
};
