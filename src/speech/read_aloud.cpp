#include "main_window/window1.h"

void Window1::SpeakAWhile() {}
void Window1::MySpeak_Action() {}
void Window1::MyStop_Action() {}
void Window1::SpeakingTimer_Action() {}
void Window1::Pause_Action() {}
void Window1::LastPara_Action() {}
