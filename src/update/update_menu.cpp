#include "app/app.h"
#include "main_window/main_window.h"
#include "update/about_box.h"
#include "update/self_test.h"

bool App::checkForUpdateNow() {
    selfTest::showWindow(mainWindow());
    return true;
}

bool App::showAboutBox() {
    AboutBox::showWindow();
    return true;
}
