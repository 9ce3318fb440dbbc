#pragma once

#include "main_window/surroundings.h"
#include "prefs/preferences.h"

#include <QObject>
#include <QStringList>
#include <memory>

class MainWindow;
namespace speech {
class SpeechService;
} // namespace speech

// The application object: start-up and the application-level menu commands
// (Check Now, About..., Show Help), which work whichever window is in front.
class App : public QObject {
    Q_OBJECT
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // The opening of the application: preferences, the bookshelf folder, the
    // connection to the speech service and the spelling dictionary, then the
    // main window, created with them and shown.
    void start();
    // Enables the Help menu's items whenever the menus are about to show.
    void enableMenuItems();

    bool checkForUpdateNow();
    bool showAboutBox();
    bool showHelp();

    MainWindow* mainWindow() const;
    // What the program reaches outside itself: the real desktop, speech
    // (connected when the window makes its synthesizer), spelling (opened by
    // start() unless one is there) and update server. A test puts its
    // stand-ins in before start().
    Surroundings& surroundings();

    // Files the program was asked to open, by its command line or by a later
    // start: the main window comes to the front and makes a book of each.
    // Asked before the window exists, they wait for it.
    void openFiles(const QStringList& files);

private:
    void registerMenuHandlers(MainWindow* window);
    // The program's one connection to speech-dispatcher, made with the first
    // synthesizer, which speaks through it; closed as the program ends.
    std::unique_ptr<speech::SpeechService> speech_;
    // The real desktop, speech, spelling and update server, for the main
    // window and the windows it opens.
    Surroundings surroundings_;
    // Read at the opening and handed to the main window, which changes them
    // and writes them as it closes; the window is deleted before them.
    prefs::Preferences preferences_;
    MainWindow* window_ = nullptr;
    QStringList waitingFiles_;
};
