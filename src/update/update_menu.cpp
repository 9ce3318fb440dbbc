#include "app/app.h"
#include "update/about_box.h"
#include "update/self_test.h"

bool App::_CheckforUpdateCheckNow_Action() {
    selfTest::showWindow();
    return true;
}

bool App::_HelpAboutBox_Action() {
    AboutBox::showWindow();
    return true;
}
