#include "app/app.h"
#include "main_window/window1.h"

bool Window1::_FilePrintHelp_Action() { return true; }
bool App::_HelpShowHelp_Action() { return true; }
