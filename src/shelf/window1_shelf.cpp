#include "app/module1.h"
#include "main_window/window1.h"
#include "prefs/pref_module.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

void Window1::SelectBook_Action() {}

void Window1::SaveBook_Action() {}

void Window1::restoreCurrentBook() {
    if (Module1.BookSPos < 1) Module1.BookSPos = 1;
    BookField->setTextSize(prefModule.TextFontSize);
    BookMarkPlace->setTextColor(Qt::black);
    for (QWidget* w : std::initializer_list<QWidget*>{MakeBook, MySpeak, PageGroupBox, PlaceGroupBox,
                                                      BookMarkPlace, SearchGroupBox})
        w->setEnabled(false);
    BookField->setSelection(Module1.CurPos, 0);
    Module1.LastCurPos = Module1.CurPos;
    BookField->setScrollPosition(BookField->lineNumberOf(Module1.CurPos) + Module1.ScrollDelta / 4);
    Module1.LastBookSPos = BookField->scrollPosition();
    BookField->setFocus();
}

bool Window1::Event_Close() {
    prefModule.savePrefs(BookField->textSize());
    QApplication::quit();
    return true;
}
