#include "main_window/window1.h"

void Window1::PageUp_Action() {}
void Window1::PageDown_Action() {}
void Window1::StartAtBeginning_Action() {}
void Window1::BookMarkPlace_Open() { BookMarkPlace->setText(QStringLiteral("Remember Place")); }
bool Window1::Canvas1_MouseDown(int, int) { return true; }
void Window1::Find_Action() {}
void Window1::FindAgain_Action() {}
void Window1::FindPrevious_Action() {}
void Window1::FindString_TextChange() {}
void Window1::FindCount_TextChange() {}
void Window1::AdHocHits_TextChange() {}
bool Window1::fontSizeCommand(int) { return true; }
bool Window1::_BookFontSize10_Action() { return fontSizeCommand(10); }
bool Window1::_BookFontSize12_Action() { return fontSizeCommand(12); }
bool Window1::_BookFontSize14_Action() { return fontSizeCommand(14); }
bool Window1::_BookFontSize16_Action() { return fontSizeCommand(16); }
bool Window1::_BookFontSize18_Action() { return fontSizeCommand(18); }
bool Window1::_BookFontSize24_Action() { return fontSizeCommand(24); }
