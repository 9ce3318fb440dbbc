// Every control of the main window and every item of its menus, pressed the
// way the user presses it (a mouse click, a key, the menu item's trigger),
// must have its own effect. A control left unconnected, or wired to its
// neighbour's handler, fails its row.
#include "app/app.h"
#include "help/help_window.h"
#include "main_window/main_window.h"
#include "navigation/find_controller.h"
#include "navigation/reading_view.h"
#include "platform/file_dialogs.h"
#include "platform/print_dialog.h"
#include "shelf/bookshelf_window.h"
#include "shelf/save_book_window.h"
#include "spelling/spell_checker.h"
#include "spelling/spell_highlighter.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Names the book file on the shelf ("Controls.txt"), the preference that reopens it at start, the
// window title SetUp waits for, and the "Controls-Pointers.txt" file CloseWindow reads back.
constexpr const char* BookName = "Controls";
// The one address the GetBook row expects the desktop to be asked to open.
const QString GutenbergUrl = QStringLiteral("https://www.gutenberg.org/");

// 400 numbered lines; "needle" stands on lines 100, 200 and 300, and a
// misspelt word on line 2, where it shows when the book opens.
QString bookText() {
    QString text;
    for (int i = 1; i <= 400; ++i) {
        text += QStringLiteral("Line %1 of the book").arg(i);
        if (i == 2) text += QStringLiteral(" that we recieve");
        if (i % 100 == 0 && i < 400) text += QStringLiteral(" with a needle in it");
        text += u'\n';
    }
    return text;
}

// The same lines as a downloaded e-text, between the markers Make Book looks
// for.
QString etext() {
    // The title line is where FileMakeBookFromFile expects "Needles" to come from, and the rows
    // that make a book check that "START OF" is gone, so only the text between the markers is
    // kept.
    return QStringLiteral(
               "Title: Needles\n\n*** START OF THE PROJECT GUTENBERG EBOOK NEEDLES ***\n") +
           bookText() + QStringLiteral("*** END OF THE PROJECT GUTENBERG EBOOK NEEDLES ***\n");
}

// Every word of the field the spelling underline is drawn under.
QStringList underlinedWords(book_field::BookTextField* field) {
    // Blocks are walked in document order, so a result equal to {"recieve"} means exactly one
    // underline in the whole field, and an empty list means none.
    QStringList words;
    for (QTextBlock b = field->document()->firstBlock(); b.isValid(); b = b.next())
        for (const spelling::WordSpan& w : field->spelling()->underlines(b))
            words << b.text().mid(w.start, w.length);
    return words;
}

// Closes popups until none is active, so a submenu and its parent both go; the event pass lets the
// closing finish before the next step or the window's destruction.
void closeMenus() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();
}

class ControlsTest;

// The three steps run in this order on a freshly started window. The name becomes the test's name,
// and its part before an underscore must be the object name of the control it presses, for the
// table check below.
struct ControlCase {
    const char* name;
    // Brings the window to the state in which the control means something.
    std::function<void(ControlsTest&)> prepare;
    // Presses the control as the user does.
    std::function<void(ControlsTest&)> press;
    // Checks the effect that only this control has.
    std::function<void(ControlsTest&)> check;
};

// Serves both as the parameterised fixture for the rows and as the base of ControlTable, so every
// table check starts from the same opened book.
class ControlsTest : public testsupport::ParlavoxTest,
                     public ::testing::WithParamInterface<ControlCase> {
protected:
    // Order matters here: the spelling config directory is set before the checker is made, the
    // shelf and preferences are written before start reads them, and the scripted dialogs and
    // speech are put into the surroundings before the app starts with them.
    void SetUp() override {
        ParlavoxTest::SetUp();
        // A private personal word list, and a dictionary every machine the
        // tests run on has.
        ASSERT_TRUE(spellingConfig.isValid());
        // Enchant reads its configuration, including the personal word list, from this directory,
        // so Add to Dictionary writes into the temporary folder and not the user's own list.
        qputenv("ENCHANT_CONFIG_DIR", spellingConfig.path().toUtf8());
        surroundings->spellChecker = std::make_shared<spelling::SpellChecker>(QStringList{"en_US"});
        ASSERT_TRUE(surroundings->spellChecker->available())
            << "no en_US dictionary: the test command installs hunspell-en-us";
        // Kept in the fixture as well as handed to the app, so a row can script the file chosen
        // and later read which dialogs were shown.
        files = std::make_shared<platform::ScriptedFileDialogs>();
        surroundings->system.fileDialogs = files;
        // The preferences name this file as the current book, so start opens it; the same three
        // lines are what CloseWindow expects back with only the font size changed.
        writeFile(home->bookshelf() + QStringLiteral("/%1.txt").arg(BookName), bookText());
        writeFile(home->preferences(),
                  QStringLiteral("#Window1Position 50,10,670,550\n#TextFontSize 18\n"
                                 "#CurrentBook %1.txt\n")
                      .arg(BookName));
        print = std::make_shared<platform::ScriptedPrintDialogs>();
        // The scripted print dialog answers Cancel, so FilePrintHelp only counts that the dialog
        // was shown.
        print->cancel = true;
        surroundings->system.printDialogs = print;
        app = std::make_unique<App>();
        app->surroundings() = *surroundings;
        app->start();
        w = app->mainWindow();
        ASSERT_NE(w, nullptr);
        // A title equal to the book name shows that start opened the book named in the
        // preferences.
        ASSERT_EQ(w->windowTitle(), QString::fromLatin1(BookName));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        settle();
    }
    void TearDown() override {
        // Popups go first, while the window they belong to still exists; the environment variable
        // is cleared only after the base teardown.
        closeMenus();
        app.reset();
        ParlavoxTest::TearDown();
        qunsetenv("ENCHANT_CONFIG_DIR");
    }

public:
    using ParlavoxTest::desktop;
    using ParlavoxTest::dialogs;
    using ParlavoxTest::home;
    using ParlavoxTest::speech;

    int hit(int n) const {
        int at = -1;
        for (int i = 0; i < n; ++i)
            at = w->bookField()->text().indexOf(QStringLiteral("needle"), at + 1);
        return at;
    }
    // A control that is hidden or disabled fails the row here, since a click on it would do
    // nothing and the check would then report a misleading effect.
    void click(QPushButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString() << " cannot be pressed";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Sets the text directly, with no focus change and no key events, so only the pressed control
    // acts.
    void search(const QString& text) { child<QLineEdit>(w, "FindString")->setText(text); }
    // Searches every action under the menu bar by object name, submenus included; a missing item
    // is reported but null is returned, and trigger then stops on its own assert.
    QAction* item(const char* name) const {
        QAction* a =
            child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Triggers the action directly without opening its menu, but refuses a disabled item, since
    // the user could not choose it.
    void trigger(const char* name) {
        QAction* a = item(name);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << name << " is disabled";
        a->trigger();
    }
    // Only visible top-level windows count, so a window that was opened and closed again is not
    // found; the first match is returned.
    QWidget* shownWindow(const char* name) const {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(name) && window->isVisible()) return window;
        return nullptr;
    }
    // The Edit items act on whichever widget has focus, so the assert makes sure the search field
    // is that widget before the item is triggered.
    void focusSearchField(const QString& text) {
        child<QLineEdit>(w, "FindString")->setText(text);
        child<QLineEdit>(w, "FindString")->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), child<QLineEdit>(w, "FindString"));
    }
    void scrollTo(int line) {
        w->readingView().setTopLine(line);
        w->bookField()->setScrollPosition(line);
    }
    // Lets the window paint, and the spelling check look at what it painted.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    int misspelt() const { return w->bookField()->text().indexOf(QStringLiteral("recieve")); }
    // A right click on the misspelt word, as the desktop delivers it; the
    // context menu that opens.
    QMenu* rightClickOnMisspeltWord() {
        // The cursor goes one character into the word (offset 47), so the click lands on the word
        // and not on its left edge.
        QTextCursor c(w->bookField()->document());
        c.setPosition(misspelt() + 1);
        const QPoint at =
            w->bookField()->viewport()->mapTo(w, w->bookField()->cursorRect(c).center());
        // The click is sent to the window's native handle at window coordinates, so it goes
        // through the same path as a real right click and the window finds the field itself.
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
        // Null if no menu opened, or if the popup is not a QMenu.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Chooses an item of the spelling context menu, by name and caption.
    void chooseInContextMenu(const char* name, const QString& caption) {
        // An item must match both its object name and its caption; if several match, the last one
        // is chosen.
        QMenu* menu = rightClickOnMisspeltWord();
        ASSERT_NE(menu, nullptr) << "no context menu on the misspelt word";
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name) && a->text() == caption) chosen = a;
        ASSERT_NE(chosen, nullptr) << name << " " << caption.toStdString();
        chosen->trigger();
        // After the choice the menu is closed and the window settles, so the underline check sees
        // the repainted field.
        closeMenus();
        settle();
    }

    std::unique_ptr<App> app;
    MainWindow* w = nullptr;
    std::shared_ptr<platform::ScriptedPrintDialogs> print;
    std::shared_ptr<platform::ScriptedFileDialogs> files;
    QTemporaryDir spellingConfig;
    QTemporaryDir downloads;
    // Holds the speech stop count taken in MyStop's prepare step, so the check can tell that
    // pressing Stop added one.
    int before = 0;
};

// Prepare step for controls that need nothing beyond the opened book.
void nothing(ControlsTest&) {}

// A font-size item: it must set its own size (starting from another one).
ControlCase fontSize(const char* name, int points) {
    return {name,
            [points](ControlsTest& t) {
                // Starts at 24 for the 10-point item and at 10 for every other, so pressing the
                // item always changes the size; the assert shows the start differs from the
                // target.
                t.trigger(points == 10 ? "BookFontSize24" : "BookFontSize10");
                ASSERT_NE(t.w->bookField()->textSize(), points);
            },
            [name](ControlsTest& t) { t.trigger(name); },
            [points](ControlsTest& t) {
                EXPECT_EQ(t.w->bookField()->textSize(), points);
                // Exactly one size item may be checked, the one pressed; an item that checks
                // itself without setting the size, or the reverse, fails here.
                for (int other : {10, 12, 14, 16, 18, 24})
                    EXPECT_EQ(t.w->fontSizeItem(other)->isChecked(), other == points) << other;
            }};
}

// Each row runs in its own fixture, so no row depends on another row's effect.
const ControlCase cases[] = {
    {"Find", [](ControlsTest& t) { t.search("needle"); },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "Find")); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->selStart(), t.hit(1));
         EXPECT_EQ(t.w->bookField()->selLength(), 6);
         EXPECT_EQ(t.w->findController().currentHit(), 1);
         EXPECT_TRUE(t.w->findController().hasHitCount());
         EXPECT_EQ(t.w->findController().hitCount(), 3);
     }},
    {"FindString_Return", [](ControlsTest& t) { t.search("needle"); },
     [](ControlsTest& t) { QTest::keyClick(child<QLineEdit>(t.w, "FindString"), Qt::Key_Return); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->selStart(), t.hit(1));
         EXPECT_EQ(t.w->findController().currentHit(), 1);
     }},
    {"FindString_Typing", nothing,
     [](ControlsTest& t) {
         child<QLineEdit>(t.w, "FindString")->setFocus();
         QTest::keyClicks(child<QLineEdit>(t.w, "FindString"), "nee");
     },
     [](ControlsTest& t) {
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), "nee");
         EXPECT_TRUE(child<QPushButton>(t.w, "Find")->isEnabled());
         // Typing makes Find enabled and the default button, which is what lets Return in the
         // field press it.
         EXPECT_TRUE(child<QPushButton>(t.w, "Find")->isDefault());
     }},
    {"FindAgain",
     [](ControlsTest& t) {
         t.search("needle");
         t.click(child<QPushButton>(t.w, "Find"));
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "FindAgain")); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->selStart(), t.hit(2));
         EXPECT_EQ(t.w->findController().currentHit(), 2);
     }},
    {"FindPrevious",
     [](ControlsTest& t) {
         t.search("needle");
         t.click(child<QPushButton>(t.w, "Find"));
         t.click(child<QPushButton>(t.w, "FindAgain"));
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "FindPrevious")); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->selStart(), t.hit(1));
         EXPECT_EQ(t.w->findController().currentHit(), 1);
     }},
    {"PageDown",
     [](ControlsTest& t) {
         t.scrollTo(100);
         // A page step of zero would make the check below pass even if the button did nothing.
         ASSERT_GT(t.w->readingView().pageStep(), 0);
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "PageDown")); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->scrollPosition(), 100 + t.w->readingView().pageStep());
     }},
    {"PageUp",
     [](ControlsTest& t) {
         t.scrollTo(100);
         ASSERT_GT(t.w->readingView().pageStep(), 0);
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "PageUp")); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->scrollPosition(), 100 - t.w->readingView().pageStep());
     }},
    {"StartAtBeginning",
     [](ControlsTest& t) {
         // The scroll, selection and search text are all moved away from their start values, so
         // each of the three checks sees a change.
         t.scrollTo(100);
         t.w->bookField()->setSelection(t.hit(2));
         t.search("needle");
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "StartAtBeginning")); },
     [](ControlsTest& t) {
         EXPECT_EQ(t.w->bookField()->selStart(), 0);
         // At most 1 allows the top to be reported as either 0 or 1.
         EXPECT_LE(t.w->bookField()->scrollPosition(), 1);
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), "");
     }},
    {"ReadingGoToChapter", nothing, [](ControlsTest& t) { t.trigger("ReadingGoToChapter"); },
     [](ControlsTest& t) {
         QWidget* chapters = t.shownWindow("ChapterWindow");
         ASSERT_NE(chapters, nullptr) << "no chapter window";
         // This book has none.
         EXPECT_EQ(child<QLabel>(chapters, "ChapterNote")->text(),
                   "This book has no chapter headings.");
         // With no headings Go cannot be used, and Cancel must close the window.
         EXPECT_FALSE(child<QPushButton>(chapters, "ChapterGo")->isEnabled());
         t.click(child<QPushButton>(chapters, "ChapterCancel"));
         EXPECT_EQ(t.shownWindow("ChapterWindow"), nullptr);
     }},
    {"MySpeak", [](ControlsTest& t) { t.w->bookField()->setSelection(t.hit(1)); },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "MySpeak")); },
     [](ControlsTest& t) {
         ASSERT_EQ(t.speech->spoken.size(), 1);
         EXPECT_TRUE(t.speech->spoken[0].startsWith("needle in it"));
         EXPECT_TRUE(child<QPushButton>(t.w, "MyStop")->isEnabled());
         EXPECT_FALSE(child<QPushButton>(t.w, "MySpeak")->isEnabled());
     }},
    {"MyStop",
     [](ControlsTest& t) {
         t.w->bookField()->setSelection(t.hit(1));
         t.click(child<QPushButton>(t.w, "MySpeak"));
         // The first stretch is said; the reading goes on with the next.
         t.speech->end();
         ASSERT_TRUE(QTest::qWaitFor([&t] { return t.speech->spoken.size() == 2; }, 5000));
         ASSERT_TRUE(t.speech->spoken[1].startsWith("Line 101 of the book"));
         // The stop count before the press, so the check needs an increase and not just a nonzero
         // count.
         t.before = t.speech->stops;
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "MyStop")); },
     [](ControlsTest& t) {
         EXPECT_GT(t.speech->stops, t.before);
         EXPECT_FALSE(t.speech->speaking);
         EXPECT_TRUE(child<QPushButton>(t.w, "MySpeak")->isEnabled());
         EXPECT_FALSE(child<QPushButton>(t.w, "MyStop")->isEnabled());
         // Back at the start of the stretch that was being read.
         EXPECT_EQ(t.w->bookField()->selStart(),
                   t.w->bookField()->text().indexOf("Line 101 of the book"));
         // Waits longer than a stretch hand-off would take; a third utterance would show that Stop
         // did not end the reading.
         QTest::qWait(600);
         EXPECT_EQ(t.speech->spoken.size(), 2) << "the reading went on";
     }},
    {"Canvas1", nothing,
     [](ControlsTest& t) { QTest::mouseClick(child<ClickArea>(t.w, "Canvas1"), Qt::LeftButton); },
     [](ControlsTest& t) {
         // A click on the reading area changes the bookmark label's caption.
         EXPECT_EQ(child<ColorLabel>(t.w, "BookMarkPlace")->text(), "Return to Place");
     }},
    {"Define", [](ControlsTest& t) { t.w->bookField()->setSelection(t.hit(1), 6); },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "Define")); },
     [](ControlsTest& t) {
         QWidget* def = t.shownWindow("DefWindow");
         ASSERT_NE(def, nullptr) << "no definition window";
         EXPECT_EQ(def->findChild<QLineEdit*>("EditField1")->text(), "needle");
     }},
    {"GetBook", [](ControlsTest& t) { t.dialogs->answers = {platform::Button::OK}; },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "GetBook")); },
     [](ControlsTest& t) {
         ASSERT_EQ(t.desktop->opened.size(), 1);
         EXPECT_EQ(t.desktop->opened[0].toString(), GutenbergUrl);
         // The book went back on the shelf, so the window shows no title.
         EXPECT_TRUE(t.w->windowTitle().isEmpty()); // the book went back on the shelf
     }},
    {"MakeBook",
     [](ControlsTest& t) {
         // MakeBook is enabled only in ReadyToMake, so the row first goes through GetBook to reach
         // that mode, then puts the e-text on the clipboard.
         t.dialogs->answers = {platform::Button::OK};
         t.click(child<QPushButton>(t.w, "GetBook"));
         QGuiApplication::clipboard()->setText(etext());
     },
     [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "MakeBook")); },
     [](ControlsTest& t) {
         EXPECT_NE(t.shownWindow("SaveFile"), nullptr) << "the save window did not open";
         EXPECT_TRUE(t.w->bookField()->text().contains("Line 200 of the book"));
         EXPECT_FALSE(t.w->bookField()->text().contains("START OF"));
     }},
    {"SelectBook", nothing, [](ControlsTest& t) { t.click(child<QPushButton>(t.w, "SelectBook")); },
     [](ControlsTest& t) { EXPECT_NE(t.shownWindow("MyBookshelf"), nullptr); }},
    fontSize("BookFontSize10", 10),
    fontSize("BookFontSize12", 12),
    fontSize("BookFontSize14", 14),
    fontSize("BookFontSize16", 16),
    fontSize("BookFontSize18", 18),
    fontSize("BookFontSize24", 24),
    {"FileMakeBookFromFile",
     [](ControlsTest& t) {
         ASSERT_TRUE(t.downloads.isValid());
         // The file is written into a temporary folder; the scripted dialog returns this path as
         // the user's choice.
         const QString path = t.downloads.filePath("pg99-needles.txt");
         writeFile(path, etext());
         t.files->choices = {{path}};
         // The loaded book goes back on the shelf unchanged.
         t.dialogs->answers = {platform::Button::No};
     },
     [](ControlsTest& t) { t.trigger("FileMakeBookFromFile"); },
     [](ControlsTest& t) {
         // Exactly one file dialog was shown, with this caption.
         EXPECT_EQ(t.files->shown, QStringList{"Make Book from File"});
         // Waits up to 20 × 50 ms, one second, because the save window may open after the file is
         // read.
         for (int i = 0; i < 20 && !t.shownWindow("SaveFile"); ++i)
             QTest::qWait(50);
         ASSERT_NE(t.shownWindow("SaveFile"), nullptr) << "the save window did not open";
         EXPECT_EQ(child<QLineEdit>(SaveBookWindow::current(), "MyBookTitle")->text(), "Needles");
         EXPECT_TRUE(t.w->bookField()->text().contains("Line 200 of the book"))
             << t.w->bookField()->text().left(200).toStdString();
         EXPECT_FALSE(t.w->bookField()->text().contains("START OF"));
     }},
    {"FilePrintHelp", nothing, [](ControlsTest& t) { t.trigger("FilePrintHelp"); },
     [](ControlsTest& t) { EXPECT_EQ(t.print->shown, 1); }},
    {"CheckforUpdateCheckNow", nothing,
     [](ControlsTest& t) { t.trigger("CheckforUpdateCheckNow"); },
     [](ControlsTest& t) { EXPECT_NE(t.shownWindow("selfTest"), nullptr); }},
    {"HelpShowHelp", nothing, [](ControlsTest& t) { t.trigger("HelpShowHelp"); },
     [](ControlsTest& t) { EXPECT_NE(t.shownWindow("Help"), nullptr); }},
    {"HelpAboutBox", nothing, [](ControlsTest& t) { t.trigger("HelpAboutBox"); },
     [](ControlsTest& t) { EXPECT_NE(t.shownWindow("AboutBox"), nullptr); }},
    {"EditSelectAll", [](ControlsTest& t) { t.focusSearchField("needle"); },
     [](ControlsTest& t) { t.trigger("EditSelectAll"); },
     [](ControlsTest& t) {
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->selectedText(), "needle");
     }},
    {"EditCopy",
     [](ControlsTest& t) {
         t.focusSearchField("needle");
         // Selects "need", the first four characters; the clipboard starts as "before", so a copy
         // that does nothing fails the check.
         child<QLineEdit>(t.w, "FindString")->setSelection(0, 4);
         QGuiApplication::clipboard()->setText("before");
     },
     [](ControlsTest& t) { t.trigger("EditCopy"); },
     [](ControlsTest& t) {
         EXPECT_EQ(QGuiApplication::clipboard()->text(), "need");
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), "needle");
     }},
    {"EditCut",
     [](ControlsTest& t) {
         t.focusSearchField("needle");
         // Cutting "need" from "needle" leaves "le" and puts "need" on the clipboard.
         child<QLineEdit>(t.w, "FindString")->setSelection(0, 4);
         QGuiApplication::clipboard()->setText("before");
     },
     [](ControlsTest& t) { t.trigger("EditCut"); },
     [](ControlsTest& t) {
         EXPECT_EQ(QGuiApplication::clipboard()->text(), "need");
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), "le");
     }},
    {"EditPaste",
     [](ControlsTest& t) {
         t.focusSearchField("");
         QGuiApplication::clipboard()->setText("pasted");
     },
     [](ControlsTest& t) { t.trigger("EditPaste"); },
     [](ControlsTest& t) { EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), "pasted"); }},
    {"EditClear",
     [](ControlsTest& t) {
         t.focusSearchField("needle");
         // Clear deletes the same four characters but must leave the clipboard's "kept" as it was.
         child<QLineEdit>(t.w, "FindString")->setSelection(0, 4);
         QGuiApplication::clipboard()->setText("kept");
     },
     [](ControlsTest& t) { t.trigger("EditClear"); },
     [](ControlsTest& t) {
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), "le");
         EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
     }},
    {"EditUndo",
     [](ControlsTest& t) {
         t.focusSearchField("");
         // Typed with key events, so the field has an undo history; undo must bring back the empty
         // text.
         QTest::keyClicks(child<QLineEdit>(t.w, "FindString"), "abc");
     },
     [](ControlsTest& t) { t.trigger("EditUndo"); },
     [](ControlsTest& t) { EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->text(), ""); }},
    {"BookFindText",
     [](ControlsTest& t) {
         t.search("needle");
         // Focus starts in the book field, so the item must move it to the search field and select
         // its text.
         t.w->bookField()->setFocus();
         QApplication::processEvents();
     },
     [](ControlsTest& t) { t.trigger("BookFindText"); },
     [](ControlsTest& t) {
         EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(t.w, "FindString"));
         EXPECT_EQ(child<QLineEdit>(t.w, "FindString")->selectedText(), "needle");
     }},
    {"EditCheckSpelling",
     [](ControlsTest& t) { ASSERT_EQ(underlinedWords(t.w->bookField()), QStringList{"recieve"}); },
     [](ControlsTest& t) { t.trigger("EditCheckSpelling"); },
     [](ControlsTest& t) {
         ControlsTest::settle();
         EXPECT_TRUE(underlinedWords(t.w->bookField()).isEmpty());
         EXPECT_FALSE(t.item("EditCheckSpelling")->isChecked());
         // The menu may not open at all with checking off; if it does, it must hold no spelling
         // items.
         if (QMenu* menu = t.rightClickOnMisspeltWord()) {
             for (QAction* a : menu->actions())
                 EXPECT_FALSE(a->objectName().startsWith("Spelling"))
                     << "a spelling item with checking off";
         }
     }},
    {"SpellingSuggestion", nothing,
     [](ControlsTest& t) { t.chooseInContextMenu("SpellingSuggestion", "receive"); },
     [](ControlsTest& t) {
         EXPECT_TRUE(t.w->bookField()->text().startsWith(
             "Line 1 of the book\nLine 2 of the book that we receive\n"));
         EXPECT_TRUE(underlinedWords(t.w->bookField()).isEmpty());
     }},
    {"SpellingAddToDictionary", nothing,
     [](ControlsTest& t) { t.chooseInContextMenu("SpellingAddToDictionary", "Add to Dictionary"); },
     [](ControlsTest& t) {
         EXPECT_TRUE(underlinedWords(t.w->bookField()).isEmpty());
         // The book text stays as it was; only the word list changes.
         EXPECT_EQ(t.w->bookField()->text(), bookText());
         // In the personal word list, for the next start too.
         EXPECT_TRUE(spelling::SpellChecker({"en_US"}).check(u"recieve"));
     }},
    {"SpellingIgnoreAll", nothing,
     [](ControlsTest& t) { t.chooseInContextMenu("SpellingIgnoreAll", "Ignore All"); },
     [](ControlsTest& t) {
         EXPECT_TRUE(underlinedWords(t.w->bookField()).isEmpty());
         EXPECT_EQ(t.w->bookField()->text(), bookText());
         // For this run only.
         EXPECT_FALSE(spelling::SpellChecker({"en_US"}).check(u"recieve"));
     }},
    {"MenuBarKey", nothing, [](ControlsTest& t) { QTest::keyClick(t.w, Qt::Key_F10); },
     [](ControlsTest& t) {
         // F10 must open the menu bar with the File menu as the active one.
         ASSERT_NE(child<QMenuBar>(t.w, "Win1MenuBar")->activeAction(), nullptr);
         EXPECT_EQ(child<QMenuBar>(t.w, "Win1MenuBar")->activeAction()->menu()->objectName(),
                   "FileMenu");
     }},
    {"CloseWindow",
     [](ControlsTest& t) {
         // Both the font size and the reading place are moved away from their start values, so the
         // files written on close must show the new ones.
         t.trigger("BookFontSize14");
         t.w->bookField()->setSelection(t.hit(2));
     },
     [](ControlsTest& t) { EXPECT_TRUE(t.w->close()); },
     [](ControlsTest& t) {
         EXPECT_FALSE(t.w->isVisible());
         // Only the font size line differs from what SetUp wrote, so the window position and
         // current book are written back unchanged.
         EXPECT_EQ(readFile(t.home->preferences()),
                   QStringLiteral("#Window1Position 50,10,670,550\n#TextFontSize 14\n"
                                  "#CurrentBook %1.txt\n")
                       .arg(BookName));
         // The pointers file must end with a tab and the offset of the second needle, the place
         // the selection was left at.
         EXPECT_TRUE(
             readFile(t.home->bookshelf() + QStringLiteral("/%1-Pointers.txt").arg(BookName))
                 .endsWith(QStringLiteral("\t%1\n").arg(t.hit(2))));
     }},
};

// A name with no row throws while the table is built, before any test runs.
const ControlCase& row(const char* name) {
    for (const ControlCase& c : cases)
        if (std::string(c.name) == name) return c;
    throw std::logic_error(name);
}

// The Book and Reading menu items press a button: each must have that
// button's effect, not a neighbour's.
ControlCase pressedByItem(const char* item, const char* button) {
    // Keeps the button row's prepare and check, and swaps only the name and the press, so the item
    // must have exactly the button's effect.
    ControlCase c = row(button);
    c.name = item;
    c.press = [item](ControlsTest& t) { t.trigger(item); };
    return c;
}

// The fixed rows come first, then twelve rows that press a button through its Book or Reading menu
// item.
std::vector<ControlCase> allCases() {
    std::vector<ControlCase> all(std::begin(cases), std::end(cases));
    for (auto [item, button] : {std::pair{"BookGetBook", "GetBook"},
                                {"BookMakeBook", "MakeBook"},
                                {"BookSelectBook", "SelectBook"},
                                {"BookFindNext", "FindAgain"},
                                {"BookFindPrevious", "FindPrevious"},
                                {"BookDefine", "Define"},
                                {"ReadingReadToMe", "MySpeak"},
                                {"ReadingStopReading", "MyStop"},
                                {"ReadingPageUp", "PageUp"},
                                {"ReadingPageDown", "PageDown"},
                                {"ReadingGoToPage1", "StartAtBeginning"},
                                {"ReadingPlace", "Canvas1"}})
        all.push_back(pressedByItem(item, button));
    return all;
}

// Rows are named by their control in failure messages.
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

// After prepare and after press, a fatal failure inside a helper returns only from that helper, so
// HasFatalFailure is what stops the row before the check runs on a wrong state.
TEST_P(ControlsTest, PressingTheControlHasItsEffect) {
    const ControlCase& c = GetParam();
    c.prepare(*this);
    ASSERT_FALSE(HasFatalFailure()) << "could not prepare " << c.name;
    c.press(*this);
    ASSERT_FALSE(HasFatalFailure());
    QApplication::processEvents();
    c.check(*this);
}

// Each row's name becomes its test name, so the names must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MainWindow, ControlsTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<ControlCase>& info) {
                             return std::string(info.param.name);
                         });

// The table above names every control the window shows and every item of
// its menus and of the spelling menu, as the window holds them now: a
// control added later without a row fails here.
class ControlTable : public ControlsTest {};

TEST_F(ControlTable, HasARowForEveryControlAndMenuItem) {
    // A row counts for the part of its name before the first underscore, so "FindString_Return"
    // and "FindString_Typing" both count for FindString.
    QSet<QString> rows;
    for (const ControlCase& c : allCases())
        rows.insert(QString::fromLatin1(c.name).section(u'_', 0, 0));

    QStringList present;
    // Buttons in dialogs are skipped by the window check; only those shown in the main window
    // itself count.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->window() == w) present << b->objectName();
    for (QLineEdit* field : w->findChildren<QLineEdit*>())
        if (field->isVisibleTo(w)) present << field->objectName();
    present << child<ClickArea>(w, "Canvas1")->objectName();
    for (QShortcut* key : w->findChildren<QShortcut*>())
        present << key->objectName();
    // Submenu titles and separators are skipped; only items that do something are collected.
    for (QAction* a : child<QMenuBar>(w, "Win1MenuBar")->findChildren<QAction*>())
        if (!a->isSeparator() && !a->menu() && a->isVisible()) present << a->objectName();
    // The spelling items exist only in the context menu, so it is opened on the misspelt word to
    // collect them.
    QMenu* menu = rightClickOnMisspeltWord();
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith(QLatin1String("Spelling"))) present << a->objectName();
    closeMenus();

    // The search reached every kind of control.
    for (const char* name : {"MyStop", "FindString", "Canvas1", "MenuBarKey", "BookDefine",
                             "EditCheckSpelling", "FileMakeBookFromFile", "SpellingIgnoreAll"})
        EXPECT_TRUE(present.contains(QString::fromLatin1(name))) << name;
    // Every control found must have a row that presses it.
    for (const QString& name : present)
        EXPECT_TRUE(rows.contains(name)) << "no row presses " << name.toStdString();
}

// The window's mode alone says which controls can be used. Every control in
// every mode, as the user meets it: a control inside a disabled group is
// disabled too, and so is the menu item that presses it. Each control starts
// the opposite of what the mode must leave, so one the mode forgets shows up.
TEST_F(ControlTable, EveryControlInEveryMode) {
    // One entry per mode, from the first up to NamingBook, the last one the table names.
    constexpr int Modes = int(WindowMode::NamingBook) + 1;
    struct Row {
        const char* control;
        const char* item; // the menu item that presses it, if any
        std::array<bool, Modes> enabled;
    };
    // clang-format off
    //                                                  NoBook Ready  Open   ToEnd  Aloud  Choose Making Naming
    const Row rows[] = {
        {"GetBook",          "BookGetBook",        {true,  true,  true,  true,  false, true,  false, true}},
        {"SelectBook",       "BookSelectBook",     {true,  true,  true,  true,  false, true,  false, true}},
        {"MakeBook",         "BookMakeBook",       {false, true,  false, false, false, false, false, false}},
        {"MySpeak",          "ReadingReadToMe",    {false, false, true,  false, false, false, false, false}},
        {"MyStop",           "ReadingStopReading", {false, false, false, false, true,  false, false, false}},
        {"PageUp",           "ReadingPageUp",      {false, false, true,  true,  false, false, false, true}},
        {"PageDown",         "ReadingPageDown",    {false, false, true,  true,  false, false, false, true}},
        {"StartAtBeginning", "ReadingGoToPage1",   {false, false, true,  true,  false, false, false, true}},
        {"StartAtBeginning", "ReadingGoToChapter", {false, false, true,  true,  false, false, false, true}},
        {"Canvas1",          "ReadingPlace",       {false, false, true,  true,  false, false, false, true}},
        {"BookMarkPlace",    nullptr,              {false, false, true,  true,  false, false, false, true}},
        {"FindString",       "BookFindText",       {false, false, true,  true,  false, false, false, false}},
        {"Define",           "BookDefine",         {false, false, true,  true,  false, false, false, false}},
    };
    // clang-format on
    const char* const modeNames[Modes] = {"NoBook",        "ReadyToMake",  "BookOpen",
                                          "BookReadToEnd", "ReadingAloud", "ChoosingBook",
                                          "MakingBook",    "NamingBook"};
    // Each control is first set to the opposite of its expected state, so a mode that leaves it
    // alone fails the check. For example, in ReadingAloud MyStop starts disabled and setMode must
    // enable it.
    for (int m = 0; m < Modes; ++m) {
        SCOPED_TRACE(modeNames[m]);
        for (const Row& row : rows) {
            auto* c = w->findChild<QWidget*>(QString::fromLatin1(row.control));
            ASSERT_NE(c, nullptr) << row.control;
            c->setEnabled(!row.enabled[m]);
            // A control's isEnabled is also false while its parent group box is disabled, so the
            // group is set to the opposite too, and setMode must fix it as well.
            if (QWidget* group = c->parentWidget(); qobject_cast<QGroupBox*>(group))
                group->setEnabled(!row.enabled[m]);
        }
        w->setMode(WindowMode(m));
        EXPECT_EQ(w->mode(), WindowMode(m));
        for (const Row& row : rows) {
            auto* c = w->findChild<QWidget*>(QString::fromLatin1(row.control));
            EXPECT_EQ(c->isEnabled(), row.enabled[m]) << row.control;
            if (!row.item) continue;
            auto* item = child<QMenuBar>(w, "Win1MenuBar")
                             ->findChild<QAction*>(QString::fromLatin1(row.item));
            ASSERT_NE(item, nullptr) << row.item;
            // The menu item must agree with its control in every mode.
            EXPECT_EQ(item->isEnabled(), row.enabled[m]) << row.item;
        }
    }
}

// Each mode is reached the way the user reaches it, and leaves the controls
// that mode has.
TEST_F(ControlTable, TheUserWalksThroughTheModes) {
    // Each step checks the mode the user's action leads to, in the order the user meets them.
    EXPECT_EQ(w->mode(), WindowMode::BookOpen) << "the start-up opened the book";

    child<QPushButton>(w, "MySpeak")->click();
    EXPECT_EQ(w->mode(), WindowMode::ReadingAloud);
    child<QPushButton>(w, "MyStop")->click();
    EXPECT_EQ(w->mode(), WindowMode::BookOpen);

    child<QPushButton>(w, "SelectBook")->click();
    ASSERT_NE(BookshelfWindow::current(), nullptr);
    EXPECT_EQ(w->mode(), WindowMode::ChoosingBook);
    EXPECT_FALSE(child<QPushButton>(w, "PageDown")->isEnabled());
    // Closing the bookshelf without a choice must bring back the mode and controls of the open
    // book.
    BookshelfWindow::current()->close();
    EXPECT_EQ(w->mode(), WindowMode::BookOpen) << "closed without a book chosen";
    EXPECT_TRUE(child<QPushButton>(w, "PageDown")->isEnabled());

    child<QPushButton>(w, "GetBook")->click();
    EXPECT_TRUE(w->windowTitle().isEmpty()) << "the book was stored and put away";
    EXPECT_EQ(w->mode(), WindowMode::ReadyToMake);
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled()) << "nothing to read";

    QApplication::clipboard()->setText(etext());
    child<QPushButton>(w, "MakeBook")->click();
    ASSERT_NE(SaveBookWindow::current(), nullptr);
    EXPECT_EQ(w->mode(), WindowMode::NamingBook);
    // Making a book enters NamingBook, where a second paste must be impossible until the book is
    // named.
    EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled())
        << "a second paste would sweep the unnamed book away";
    QTest::keyClicks(SaveBookWindow::current()->findChild<QLineEdit*>("MyBookTitle"), "Needles");
    // Saving closes the save window, titles the main window with the new name, and reopens the
    // book from the shelf as the stored file.
    SaveBookWindow::current()->findChild<QPushButton*>("SaveBook")->click();
    QApplication::processEvents();
    EXPECT_EQ(SaveBookWindow::current(), nullptr);
    EXPECT_EQ(w->windowTitle(), "Needles");
    EXPECT_EQ(w->mode(), WindowMode::BookOpen) << "the new book opens as a stored one";
    EXPECT_TRUE(w->bookField()->inStepWith(QStringLiteral("Needles.txt")));
}

} // namespace
