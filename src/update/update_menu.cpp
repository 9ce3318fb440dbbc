/*
 * App's menu handlers open the update-check and about windows with App's shared system and server
 * settings; both always report the command handled.
 */
#include "app/app.h"
#include "main_window/main_window.h"
#include "update/about_box.h"
#include "update/version_window.h"

bool App::checkForUpdateNow() {
    VersionWindow::showWindow(mainWindow(), surroundings_.system, surroundings_.updateServer);
    return true;
}

bool App::showAboutBox() {
    AboutBox::showWindow(surroundings_.system);
    return true;
}
