#include "main_window/main_window.h"
#include "navigation/book_view.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "speech/read_aloud.h"

#include <QPushButton>

void MainWindow::readToMe() {
    setMode(WindowMode::ReadingAloud);
    // Reading starts where the user looks: at the insertion point when its
    // line is on screen, else at the first paragraph on screen. That is this
    // reading's place from now on, to which Stop during the first stretch
    // returns; the view does not move for it.
    if (!bookField_->showsLineOf(bookField_->selStart()))
        navigation::placeCaret(*bookField_, bookField_->firstParagraphShown());
    readingView().setReadingPosition(bookField_->selStart());
    readAloud_->start();
}

void MainWindow::stopReading() {
    readAloud_->stop();
    showReadingStopped();
}

void MainWindow::showReadingStopped() {
    setMode(WindowMode::BookOpen);
    readToMeButton_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::readingFailed(const QString& why) {
    showReadingStopped();
    platform::MessageRequest box;
    box.text = QStringLiteral("Speech is not available.");
    box.secondaryText = why;
    box.icon = platform::Icon::Caution;
    dialogs().ask(box);
}

void MainWindow::readingFinished() {
    setMode(WindowMode::BookReadToEnd);
}
