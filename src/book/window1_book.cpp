/*
 * Defines Window1's three book actions and ParseText, each with an empty body.
 */
#include "main_window/window1.h"

void Window1::GetBook_Action() {}
void Window1::MakeBook_Action() {}
void Window1::TrimBook_Action() {}
void Window1::ParseText() {}
