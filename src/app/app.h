#pragma once

#include "prefs/preferences.h"

#include <QObject>
#include <QStringList>

class Window1;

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
    void Event_Open();
    // Enables the Help menu's items whenever the menus are about to show.
    void Event_EnableMenuItems();

    bool _CheckforUpdateCheckNow_Action();
    bool _HelpAboutBox_Action();
    bool _HelpShowHelp_Action();

    Window1* mainWindow() const;

    // Files the program was asked to open, by its command line or by a later
    // start: the main window comes to the front and makes a book of each.
    // Asked before the window exists, they wait for it.
    void openFiles(const QStringList& files);

private:
    void registerMenuHandlers(Window1* window);
    // Read at the opening and handed to the main window, which changes them
    // and writes them as it closes; the window is deleted before them.
    prefs::Preferences preferences_;
    Window1* window_ = nullptr;
    QStringList waitingFiles_;
};
