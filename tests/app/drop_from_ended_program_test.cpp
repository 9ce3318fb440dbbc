// A file dragged from a program that ends as soon as its drag has ended: its
// data can be read while the drag is over the window, and no longer once the
// drop (or the last moves before it) reach the program. The events come as
// Qt's own window delivers them, to the widget under the pointer that takes
// drops, leaving one and entering the next when the pointer crosses.
#include "book/wait_window.h"
#include "main_window/main_window.h"
#include "shelf/save_book_window.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The data of another program's drag: it offers a file list throughout, and
// hands it out only while that program is still running.
class OtherProgramsDrag : public QMimeData {
public:
    explicit OtherProgramsDrag(const QString& path) : url_(QUrl::fromLocalFile(path)) {}
    bool running = true;

    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& format) const override {
        return format == QLatin1String("text/uri-list");
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (!running || format != QLatin1String("text/uri-list")) return {};
        return QVariantList{url_};
    }

private:
    QUrl url_;
};

SaveBookWindow* openSaveWindow() {
    SaveBookWindow* save = SaveBookWindow::current();
    return save && save->isVisible() ? save : nullptr;
}

// Lets queued work run until the save window shows, or until ms have passed.
SaveBookWindow* waitForSaveWindow(int ms) {
    QDeadlineTimer deadline(ms);
    while (!openSaveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return openSaveWindow();
}

class DropFromEndedProgramTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        testsupport::MainWindowTest::SetUp();
        etext = home->path() + "/pg99999-the-dropped-book.txt";
        testsupport::writeFile(etext, "Title: The Dropped Book\r\n\r\n"
                                      "*** START OF THE PROJECT GUTENBERG EBOOK X ***\r\n\r\n"
                                      "It was a dark and stormy night; the rain fell in\r\n"
                                      "torrents, except at occasional intervals.\r\n\r\n"
                                      "*** END OF THE PROJECT GUTENBERG EBOOK X ***\r\n");
        openWindow();
        w->show();
    }
    void TearDown() override {
        WaitWindow::closeWindow();
        testsupport::MainWindowTest::TearDown();
    }

    QWidget* bookArea() const { return w->bookField()->viewport(); }

    bool enter(QWidget* target, QMimeData* data) {
        QDragEnterEvent event(target->rect().center(), Qt::CopyAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    bool move(QWidget* target, QMimeData* data) {
        QDragMoveEvent event(target->rect().center(), Qt::CopyAction, data, Qt::LeftButton,
                             Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    void leave(QWidget* target) {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(target, &event);
    }
    bool drop(QWidget* target, QMimeData* data) {
        QDropEvent event(QPointF(target->rect().center()), Qt::CopyAction, data, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }

    // The book the drop made: the save window offers the e-text's title, and
    // the field holds its reflowed text.
    void expectTheDroppedBook() {
        SaveBookWindow* save = waitForSaveWindow(30000);
        ASSERT_NE(save, nullptr) << "the drop made no book";
        EXPECT_EQ(child<QLineEdit>(save, "MyBookTitle")->text(), "The Dropped Book");
        const QString book = w->bookField()->toPlainText();
        EXPECT_TRUE(book.contains("It was a dark and stormy night; the rain fell in torrents, "
                                  "except at occasional intervals."))
            << book.toStdString();
        EXPECT_FALSE(book.contains("GUTENBERG")) << book.toStdString();
        EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->shown.first().text.toStdString();
    }

    QString etext;
};

TEST_F(DropFromEndedProgramTest, TheLastMoveAndTheDropOnTheBookComeAfterTheProgramHasEnded) {
    OtherProgramsDrag data(etext);
    ASSERT_TRUE(enter(bookArea(), &data));
    ASSERT_TRUE(move(bookArea(), &data));
    data.running = false;
    EXPECT_TRUE(move(bookArea(), &data)) << "the last move over the book was refused";
    EXPECT_TRUE(drop(bookArea(), &data)) << "the drop was refused";
    expectTheDroppedBook();
}

TEST_F(DropFromEndedProgramTest, TheDropOnBareWindowComesAfterTheProgramHasEnded) {
    OtherProgramsDrag data(etext);
    ASSERT_TRUE(enter(w, &data));
    ASSERT_TRUE(move(w, &data));
    data.running = false;
    EXPECT_TRUE(drop(w, &data)) << "the drop was refused";
    expectTheDroppedBook();
}

TEST_F(DropFromEndedProgramTest, TheLastMoveCrossesFromBareWindowOntoTheBook) {
    OtherProgramsDrag data(etext);
    ASSERT_TRUE(enter(w, &data));
    ASSERT_TRUE(move(w, &data));
    data.running = false;
    // The window leaves one widget and enters the next within the same move.
    leave(w);
    EXPECT_TRUE(enter(bookArea(), &data)) << "the book refused the drag it was crossed into";
    EXPECT_TRUE(move(bookArea(), &data));
    EXPECT_TRUE(drop(bookArea(), &data)) << "the drop was refused";
    expectTheDroppedBook();
}

TEST_F(DropFromEndedProgramTest, AFileDraggedAwayBeforeIsNotTakenForALaterDragThatCannotBeRead) {
    OtherProgramsDrag earlier(etext);
    ASSERT_TRUE(enter(bookArea(), &earlier));
    ASSERT_TRUE(move(bookArea(), &earlier));
    // Taken out of the window again and dropped elsewhere.
    leave(bookArea());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    OtherProgramsDrag later(home->path() + "/another.txt");
    later.running = false;
    EXPECT_FALSE(enter(bookArea(), &later));
    EXPECT_FALSE(move(bookArea(), &later));
    EXPECT_FALSE(drop(bookArea(), &later));
    EXPECT_EQ(waitForSaveWindow(500), nullptr) << "a book was made from the earlier drag's file";
    EXPECT_TRUE(w->bookField()->toPlainText().isEmpty());
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

} // namespace
