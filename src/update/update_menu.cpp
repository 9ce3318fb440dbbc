#include "app/app.h"
#include "main_window/window1.h"
#include "update/about_box.h"
#include "update/self_test.h"

bool App::_CheckforUpdateCheckNow_Action() {
    selfTest::showWindow(mainWindow());
    return true;
}

bool App::_HelpAboutBox_Action() {
    AboutBox::showWindow();
    return true;
}
