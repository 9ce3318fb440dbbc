#include "main_window/window1.h"

void Window1::Define_Action() {}
