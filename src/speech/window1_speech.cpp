#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "speech/read_aloud.h"

#include <QPushButton>

void Window1::MySpeak_Action() {
    setMode(WindowMode::ReadingAloud);
    // Reading starts where the user looks: at the insertion point when its
    // line is on screen, else at the first paragraph on screen. That is this
    // reading's place from now on, to which Stop during the first stretch
    // returns; the view does not move for it.
    if (!BookField->showsLineOf(BookField->selStart()))
        navigation::placeCaret(*BookField, BookField->firstParagraphShown());
    readingView().setReadingPosition(BookField->selStart());
    readAloud_->start();
}

void Window1::MyStop_Action() {
    readAloud_->stop();
    showReadingStopped();
}

void Window1::showReadingStopped() {
    setMode(WindowMode::BookOpen);
    MySpeak->setFocus(Qt::OtherFocusReason);
}

void Window1::readingFailed(const QString& why) {
    showReadingStopped();
    platform::MessageRequest box;
    box.text = QStringLiteral("Speech is not available.");
    box.secondaryText = why;
    box.icon = platform::Icon::Caution;
    platform::dialogs().ask(box);
}

void Window1::readingFinished() {
    setMode(WindowMode::BookReadToEnd);
}
