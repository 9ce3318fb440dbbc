#include "app/app.h"

bool App::_CheckforUpdateCheckNow_Action() { return true; }
bool App::_HelpAboutBox_Action() { return true; }
