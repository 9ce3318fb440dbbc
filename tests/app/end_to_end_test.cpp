// The whole road through the real program, in-process: make a book from a
// real e-text, read it, search it, close, start again, and find everything
// where it was left. The user's controls are pressed, not their handlers
// called; only the reading timers are fired by hand.
#include "app/app.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "support/test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Returns the first visible top-level widget with this objectName, or nullptr; hidden ones with
// the same name are passed over.
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// Collects column 0 of each model row as a string, in model order.
QStringList rows(QAbstractItemView* list) {
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->data(list->model()->index(r, 0)).toString();
    return out;
}

// Gives the text of a plain text edit, a rich text edit or a line edit; any other widget, or
// nullptr, gives an empty string, so a wrong control fails the text checks instead of crashing.
QString textOf(QWidget* w) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    return {};
}

class EndToEndTest : public testsupport::ParlavoxTest {};

TEST_F(EndToEndTest, MakeReadSearchCloseAndComeBack) {
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    // Declared outside the first App's block so that the second start can be checked against the
    // place the first one read to.
    int readingPosition = 0;
    {
        // This App lives only in the block, so it is destroyed before the preferences and pointer
        // files are read and the second App starts.
        App app;
        app.surroundings() = *surroundings;
        app.start();
        MainWindow* w = app.mainWindow();
        ASSERT_NE(w, nullptr);

        // The whole e-text goes on the clipboard as if copied from the browser, and one OK is
        // queued for the dialog the program shows.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
        dialogs->answers = {platform::Button::OK};
        child<QPushButton>(w, "GetBook")->click();
        ASSERT_EQ(desktop->opened.size(), 1);
        EXPECT_EQ(desktop->opened[0].toString(), "https://www.gutenberg.org/");
        ASSERT_TRUE(child<QPushButton>(w, "MakeBook")->isEnabled());

        child<QPushButton>(w, "MakeBook")->click();
        QWidget* save = topLevel("SaveFile");
        ASSERT_NE(save, nullptr) << "the save window did not open";
        EXPECT_TRUE(w->bookField()->text().left(300).contains("WAR AND PEACE"));
        EXPECT_FALSE(w->bookField()->text().contains("START OF THIS PROJECT GUTENBERG"));
        EXPECT_FALSE(w->bookField()->text().contains("Project Gutenberg License"));
        save->findChild<QLineEdit*>("MyBookTitle")->setText("War and Peace");
        save->findChild<QPushButton*>("SaveBook")->click();
        EXPECT_EQ(w->windowTitle(), "War and Peace");
        EXPECT_TRUE(QFile::exists(home->bookshelf() + "/War and Peace.txt"));
        // A freshly saved book's pointer file holds the line "0\t0\n".
        EXPECT_EQ(testsupport::readFile(home->bookshelf() + "/War and Peace-Pointers.txt"),
                  "0\t0\n");

        // Read two paragraphs aloud from the start of a chapter.
        const QString text = w->bookField()->text();
        // The heading is searched together with the start of its paragraph, so the match is this
        // chapter and not another CHAPTER II; a selection of length 0 puts the caret there.
        const int chapter = text.indexOf("CHAPTER II\n\nAnna Pavlovna's drawing room");
        ASSERT_GT(chapter, 0);
        w->bookField()->setSelection(chapter, 0);
        child<QPushButton>(w, "MySpeak")->click();
        ASSERT_EQ(speech->spoken.size(), 1);
        EXPECT_EQ(speech->spoken[0], "CHAPTER II\n");
        // end() stands for the synthesizer finishing the heading; the next paragraph must start by
        // itself within 3000 ms.
        speech->end();
        // The next paragraph follows the pause on its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return speech->spoken.size() == 2; }, 3000));
        EXPECT_TRUE(speech->spoken[1].startsWith("Anna Pavlovna's drawing room"));
        readingPosition = w->readingView().readingPosition();
        EXPECT_GT(readingPosition, chapter);
        child<QPushButton>(w, "MyStop")->click();
        // After Stop the selection starts at the reading position that was reached.
        EXPECT_EQ(w->bookField()->selStart(), readingPosition);

        // Remember the place, search far away, come back.
        ASSERT_TRUE(child<QGroupBox>(w, "PlaceGroupBox")->isEnabled());
        // The first click on Canvas1 remembers the place and relabels BookMarkPlace; the second
        // click below returns there and restores the label.
        QTest::mouseClick(child<ClickArea>(w, "Canvas1"), Qt::LeftButton);
        EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Return to Place");
        child<QLineEdit>(w, "FindString")->setText("Borodino");
        child<QPushButton>(w, "Find")->click();
        // Borodino must lie over 100000 characters further on, so coming back is a real jump; the
        // found text is lowercased before it is compared.
        EXPECT_GT(w->bookField()->selStart(), readingPosition + 100000);
        EXPECT_EQ(w->bookField()->selText().toLower(), "borodino");
        QTest::mouseClick(child<ClickArea>(w, "Canvas1"), Qt::LeftButton);
        EXPECT_EQ(w->bookField()->selStart(), readingPosition);
        EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Remember Place");

        w->fontSizeItem(14)->trigger();
        EXPECT_EQ(w->bookField()->textSize(), 14);
        w->close();
    }
    // Read after the first App is gone: the font size line must come directly before the current
    // book line, and the pointer file must end with a tab and the reading position.
    EXPECT_TRUE(testsupport::readFile(home->preferences())
                    .contains("#TextFontSize 14\n#CurrentBook War and Peace.txt\n"));
    EXPECT_TRUE(testsupport::readFile(home->bookshelf() + "/War and Peace-Pointers.txt")
                    .endsWith(QStringLiteral("\t%1\n").arg(readingPosition)));

    // The next start brings back the book, its place and the font size.
    App app;
    app.surroundings() = *surroundings;
    app.start();
    MainWindow* w = app.mainWindow();
    EXPECT_EQ(w->windowTitle(), "War and Peace");
    EXPECT_EQ(w->bookField()->selStart(), readingPosition);
    EXPECT_EQ(w->bookField()->textSize(), 14);
    EXPECT_TRUE(w->fontSizeItem(14)->isChecked());
    EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());

    // Define a word of the book.
    const int word = w->bookField()->text().indexOf(" ran ");
    ASSERT_GT(word, 0);
    // One past the match skips the leading space, and a length of 3 selects just "ran".
    w->bookField()->setSelection(word + 1, 3);
    child<QPushButton>(w, "Define")->click();
    QWidget* def = topLevel("DefWindow");
    ASSERT_NE(def, nullptr) << "the definition window did not open";
    EXPECT_EQ(textOf(def->findChild<QWidget*>("EditField1")), "ran");
    EXPECT_TRUE(textOf(def->findChild<QWidget*>("DefText")).contains("run"))
        << "no definition shown";
    def->close();

    // Select Book stores the book and lists the shelf with it.
    child<QPushButton>(w, "SelectBook")->click();
    QWidget* shelfWindow = topLevel("MyBookshelf");
    ASSERT_NE(shelfWindow, nullptr);
    auto* list = shelfWindow->findChild<QAbstractItemView*>("MyBookNames");
    ASSERT_NE(list, nullptr);
    // The shelf lists exactly the one book that was saved.
    EXPECT_EQ(rows(list), QStringList{"War and Peace"});
    shelfWindow->close();
}

} // namespace
