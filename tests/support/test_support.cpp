/*
 * Gives each test a private temporary HOME and scripted surroundings, and opens the main window
 * the way start-up does. ParlavoxTest::SetUp builds the home first, then the scripted
 * surroundings, and keeps their dialogs, desktop and speech pointers in the fixture. TearDown
 * closes visible top-level windows and flushes deferred deletes, then drops the surroundings and
 * the home in reverse order. MainWindowTest adds opening the window from the prepared preferences
 * and bookshelf, and deletes the window before the base teardown runs.
 */
#include "support/test_support.h"

#include "main_window/main_window.h"
#include "platform/file_dialogs.h"
#include "platform/print_dialog.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "spelling/spell_checker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

// HOME and each XDG folder point into the temporary folder, and .config exists from the start, so
// a test can write or expect the preferences file there at once.
TempHome::TempHome() {
    const QString home = dir_.path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    QDir(home).mkpath(QStringLiteral(".config"));
}

TempHome::~TempHome() = default;

QString TempHome::documents() const {
    return path() + QStringLiteral("/Documents");
}
QString TempHome::bookshelf() const {
    return documents() + QStringLiteral("/My Bookshelf");
}
QString TempHome::preferences() const {
    return path() + QStringLiteral("/.config/parlavox2.txt");
}

void ParlavoxTest::SetUp() {
    home = std::make_unique<TempHome>();
    standIns = std::make_unique<StandIns>(StandIns::Spelling::None);
    dialogs = standIns->dialogs;
    desktop = standIns->desktop;
    speech = standIns->speech;
    surroundings = &standIns->surroundings;
}

void ParlavoxTest::TearDown() {
    // Windows a test left open (help, definitions, bookshelf...) close, so
    // the next test starts without them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->close();
    // Windows that delete on close are only scheduled by close(). Flushing the deferred deletes
    // here destroys them while the surroundings they may reach still exist, before the resets
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    standIns.reset();
    home.reset();
}

void MainWindowTest::SetUp() {
    ParlavoxTest::SetUp();
}

void MainWindowTest::TearDown() {
    delete w;
    w = nullptr;
    ParlavoxTest::TearDown();
}

MainWindow* MainWindowTest::openWindow() {
    // The usable height comes from the scripted system, so a screen set with useScreen before this
    // call applies to the loaded preferences.
    preferences.load(prefs::usableScreenHeight(surroundings->system));
    QDir().mkpath(home->bookshelf());
    // As the application opens it before its window.
    if (!surroundings->spellChecker)
        surroundings->spellChecker = std::make_shared<spelling::SpellChecker>();
    w = MainWindow::create(preferences, *surroundings);
    return w;
}

void MainWindowTest::useScreen(const QRect& available) {
    surroundings->system.screens = [available] { return QList<QRect>{available}; };
}

QString readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QString& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(content.toUtf8());
}

QString corpusFile(const QString& name) {
    const QString path = QStringLiteral(PARLAVOX_SHARED_DIR) + QStringLiteral("/corpus/") + name;
    // An empty result means the corpus is absent; PV_REQUIRE_CORPUS turns that into a skip.
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace testsupport
