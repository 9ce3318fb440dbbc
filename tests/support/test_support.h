#pragma once

#include "prefs/preferences.h"
#include "support/scripted.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

class MainWindow;

namespace testsupport {

// A fresh, empty HOME for one test: HOME and the XDG folders point into a
// temporary folder, so no test ever touches the real user's files.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString documents() const;   // $HOME/Documents
    QString bookshelf() const;   // $HOME/Documents/My Bookshelf
    QString preferences() const; // the preferences file's path

private:
    QTemporaryDir dir_;
};

// Base fixture: a fresh HOME, and surroundings of scripted dialogs, desktop
// services and speech (see StandIns) for the windows the test opens.
// Everything else a test needs it makes itself.
class ParlavoxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TempHome> home;
    std::shared_ptr<platform::ScriptedDialogs> dialogs;
    std::shared_ptr<platform::ScriptedDesktop> desktop;
    std::shared_ptr<speech::ScriptedSpeech> speech;
    // Without a spelling checker until a window opens, so that a test that
    // opens none finds its HOME as it left it.
    std::unique_ptr<StandIns> standIns;
    // What the windows reach outside the program (standIns' surroundings).
    Surroundings* surroundings = nullptr;
};

// ParlavoxTest with a main window opened as the start-up opens it, from
// whatever preferences file and bookshelf the test prepared in
// prepare(). The window is destroyed without running its closing.
class MainWindowTest : public ParlavoxTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the preferences and creates the window with them; call after
    // preparing files.
    MainWindow* openWindow();
    // The test's screen stands in for the real one (the offscreen platform
    // has a single screen of a fixed size) for the windows opened after.
    void useScreen(const QRect& available);
    // The preferences the window works with, as the application object
    // keeps them; a test starting the program afresh assigns a new object.
    prefs::Preferences preferences;
    MainWindow* w = nullptr;
};

// Reads and writes test files as UTF-8.
QString readFile(const QString& path);
void writeFile(const QString& path, const QString& content);

// The path of a shared corpus e-text, or an empty string when the shared
// folder is not beside this clone (the test then skips itself).
QString corpusFile(const QString& name);

// The control of window with the given objectName (a control's design name),
// found as screen readers and the user's tools find it. A control of the
// same name in another window that belongs to this one (the save window's
// "SaveBook" under the main window) is not taken for it. A missing or
// mistyped control fails the test at once instead of crashing it.
template <class T> T* child(const QObject* window, const char* name) {
    T* found = nullptr;
    if (window) {
        // Menus are windows of their own (popups) but belong to the window.
        auto inAnotherWindow = [window](const QObject* o) {
            for (; o && o != window; o = o->parent())
                if (const auto* w = qobject_cast<const QWidget*>(o);
                    w && w->isWindow() && w->windowType() != Qt::Popup)
                    return true;
            return false;
        };
        for (T* candidate : window->findChildren<T*>(QString::fromLatin1(name)))
            if (!inAnotherWindow(candidate)) {
                found = candidate;
                break;
            }
    }
    if (!found) {
        ADD_FAILURE() << "no control named " << name;
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return found;
}

} // namespace testsupport

using testsupport::child;

// Skips the current test when the shared corpus is not available.
#define PV_REQUIRE_CORPUS(var, name)                                                               \
    const QString var = testsupport::corpusFile(name);                                             \
    if (var.isEmpty()) GTEST_SKIP() << "shared corpus not found: " << (name)
