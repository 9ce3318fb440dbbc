#include "support/test_support.h"

#include "main_window/main_window.h"
#include "platform/file_dialogs.h"
#include "platform/print_dialog.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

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
    dialogs = std::make_shared<platform::ScriptedDialogs>();
    platform::setDialogs(dialogs);
    desktop = std::make_shared<platform::ScriptedDesktop>();
    platform::setDesktop(desktop);
    speech = speech::useScriptedSpeech();
    // No test may wait on a real print dialog: unless a test installs its own,
    // printing is cancelled.
    auto print = std::make_shared<platform::ScriptedPrintDialogs>();
    print->cancel = true;
    platform::setPrintDialogs(print);
    // Nor on a real file dialog: unless a test queues a choice, it is
    // cancelled.
    platform::setFileDialogs(std::make_shared<platform::ScriptedFileDialogs>());
}

void ParlavoxTest::TearDown() {
    // Windows a test left open (help, definitions, bookshelf...) close, so
    // the next test starts without them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    preferences.load(prefs::usableScreenHeight());
    QDir().mkpath(home->bookshelf());
    w = MainWindow::create(preferences);
    return w;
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
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace testsupport
