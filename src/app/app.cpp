/*
 * Starts the program and handles its application-level menu commands. App builds the main window
 * from the preferences and the Surroundings it holds; files asked for before the window exists are
 * kept in waitingFiles_ and opened at the end of start(). The speech service is made only when the
 * first synthesizer is asked for, and all synthesizers share it.
 */
#include "app/app.h"

#include "main_window/main_window.h"
#include "platform/paths.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "shelf/bookshelf_folder.h"
#include "speech/speech_service.h"
#include "spelling/spell_checker.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <utility>

App::App(QObject* parent) : QObject(parent) {
    // Each call makes a new synthesizer, but only the first call makes speech_, so every
    // synthesizer speaks through the same service.
    surroundings_.makeSynthesizer = [this] {
        if (!speech_) {
            speech_ = std::make_unique<speech::SpeechService>();
            // Connecting starts at once, in the background, so that the
            // first Read to Me finds the connection open.
            speech_->warmUp();
        }
        return speech::createSpeechdSynthesizer(*speech_);
    };
}

App::~App() {
    // The window goes before the speech service is closed, because synthesizers it made speak
    // through *speech_.
    delete window_;
    // Never waiting for a server that does not let go.
    speech::SpeechService::close(std::move(speech_));
}

Surroundings& App::surroundings() {
    return surroundings_;
}

MainWindow* App::mainWindow() const {
    return window_;
}

void App::start() {
    preferences_.load(prefs::usableScreenHeight(surroundings_.system));
    // No message when the folder cannot be made: the commands that store
    // books meet the missing folder and say so there.
    QDir().mkpath(shelf::folder());
    if (!surroundings_.spellChecker)
        surroundings_.spellChecker = std::make_shared<spelling::SpellChecker>();
    window_ = MainWindow::create(preferences_, surroundings_);
    registerMenuHandlers(window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // std::exchange empties the list as it hands it over, so the same files are not opened again
    // later.
    if (!waitingFiles_.isEmpty()) openFiles(std::exchange(waitingFiles_, {}));
}

void App::openFiles(const QStringList& files) {
    if (!window_) {
        waitingFiles_ += files;
        return;
    }
    // Clearing only the minimized bit restores a minimized window and keeps a maximized or
    // full-screen one as it was.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // An empty list still brings the window to the front, as a later start with no files does.
    if (!files.isEmpty()) window_->makeBooksFromFiles(files);
}

void App::registerMenuHandlers(MainWindow* window) {
    // Actions are found by object name in the menu bar.
    auto item = [window](const char* name) {
        return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    };
    connect(item("CheckforUpdateCheckNow"), &QAction::triggered, this,
            [this] { checkForUpdateNow(); });
    connect(item("HelpAboutBox"), &QAction::triggered, this, [this] { showAboutBox(); });
    connect(item("HelpShowHelp"), &QAction::triggered, this, [this] { showHelp(); });
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { enableMenuItems(); });
}

void App::enableMenuItems() {
    if (!window_) return;
    for (const char* name : {"HelpShowHelp", "HelpAboutBox"})
        if (QAction* a = window_->menuBar()->findChild<QAction*>(QString::fromLatin1(name)))
            a->setEnabled(true);
}
