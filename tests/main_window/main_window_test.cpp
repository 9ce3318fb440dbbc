/*
 * Checks the main window's geometry, startup state, captions, menus and edit actions, plus the
 * pure layout functions for page step and screen fitting. The fixture's `openWindow` builds a
 * window from whatever preferences file sits in the temporary home, so each test writes that file
 * first and deletes any earlier window before reopening. Controls are found by object name and
 * measured either in content coordinates (`inWindow`) or screen coordinates (`onScreen`).
 * `expectWholeOnScreen` only means something once the window is shown, which is why `reopen` shows
 * it and processes events.
 */
#include "main_window/layout.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/screens.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using testsupport::writeFile;

namespace {

// Writes a preferences file with the window at 50,10, the given content size and font size, and no
// current book; it takes effect only at the next `openWindow`.
void writePrefs(const testsupport::TempHome& home, int width, int height, int fontSize) {
    writeFile(home.preferences(),
              QStringLiteral("#Window1Position 50,10,%1,%2\n#TextFontSize %3\n#CurrentBook \n")
                  .arg(width)
                  .arg(height)
                  .arg(fontSize));
}

// A control's rectangle in the window's content coordinates.
QRect inWindow(QWidget* control, MainWindow* w) {
    // Mapping to the central widget leaves out the frame and menu bar, so these coordinates match
    // the designed layout figures below.
    return QRect(control->mapTo(w->centralWidget(), QPoint(0, 0)), control->size());
}

// Every control the user sees, the book field included.
QList<QWidget*> visibleControls(MainWindow* w) {
    QList<QWidget*> controls;
    // Unnamed children are skipped, and `isVisible` is true only when every ancestor is shown, so
    // before the window is shown this returns an empty list.
    for (QWidget* c : w->centralWidget()->findChildren<QWidget*>())
        if (!c->objectName().isEmpty() && c->isVisible()) controls.append(c);
    return controls;
}

QRect onScreen(QWidget* control) {
    // Global coordinates, so the result can be compared with the screen's available rectangle.
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

class MainWindowLayoutTest : public testsupport::MainWindowTest {
protected:
    // The old window is deleted and preferences are reset before reopening, so every value comes
    // from the file now on disk rather than from the previous case; showing and processing events
    // lets geometry settle and makes controls visible.
    void reopen() {
        delete w;
        w = nullptr;
        preferences = prefs::Preferences{};
        openWindow();
        w->show();
        QApplication::processEvents();
    }
    // The window's frame and every control on the screen, the book field
    // clear of the controls below it.
    void expectWholeOnScreen(const QRect& screen) {
        // `frameGeometry` includes the decorations, so the title bar must also fit inside the
        // available area.
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                            << frame.width() << "x" << frame.height();
        const QRect field = onScreen(w->bookField());
        for (QWidget* c : visibleControls(w)) {
            EXPECT_TRUE(screen.contains(onScreen(c))) << c->objectName().toStdString();
            // The field's own children lie inside it by nature, so only foreign controls are
            // checked for overlap.
            if (c != w->bookField() && !w->bookField()->isAncestorOf(c)) {
                EXPECT_FALSE(field.intersects(onScreen(c))) << c->objectName().toStdString();
            }
        }
        // Guards against a vacuous pass: if nothing were visible, both loops above would check
        // nothing.
        EXPECT_GE(visibleControls(w).size(), 20);
    }
};

// Bottom controls sit exactly 400 lower at height 1100 than at 700 (SearchGroupBox y 597 → 997),
// while their x and the book field's top-left stay put, so these controls follow the bottom edge.
TEST_F(MainWindowLayoutTest, ControlsSitWhereTheirAnchorsPutThem) {
    struct Expect {
        const char* name;
        QPoint at700;  // 870 x 700
        QPoint at1100; // 870 x 1100
    };
    const Expect expected[] = {
        {"BookField", {20, 14}, {20, 14}},
        {"SearchGroupBox", {603, 597}, {603, 997}},
        {"PlaceGroupBox", {726, 539}, {726, 939}},
        {"BookMarkPlace", {725, 555}, {725, 955}},
        {"PageGroupBox", {158, 542}, {158, 942}},
        {"GroupBox2", {20, 542}, {20, 942}},
        {"GroupBox4", {189, 615}, {189, 1015}},
        {"GetBook", {29, 549}, {29, 949}},
        {"MakeBook", {29, 581}, {29, 981}},
        {"SelectBook", {29, 613}, {29, 1013}},
        {"Define", {29, 653}, {29, 1053}},
        {"MySpeak", {195, 621}, {195, 1021}},
        {"MyStop", {195, 653}, {195, 1053}},
        // Inside a group, a control moves with it.
        {"Find", {613, 649}, {613, 1049}},
        {"Canvas1", {730, 546}, {730, 946}},
        {"PageDown", {166, 577}, {166, 977}},
    };
    useScreen({0, 0, 1920, 1200});
    for (int height : {700, 1100}) {
        SCOPED_TRACE(height);
        // Deletes the window from the previous height before its preferences file is rewritten.
        delete w;
        writePrefs(*home, 870, height, 18);
        openWindow();
        EXPECT_EQ(w->centralWidget()->size(), QSize(870, height));
        // Equal minimum and maximum sizes fix the window size.
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user cannot resize the window";
        for (const Expect& e : expected) {
            auto* control = w->findChild<QWidget*>(QString::fromLatin1(e.name));
            ASSERT_NE(control, nullptr) << e.name;
            EXPECT_EQ(inWindow(control, w).topLeft(), height == 700 ? e.at700 : e.at1100) << e.name;
        }
        // 830 is 870 minus the 20-pixel margin on each side, since the field starts at x 20.
        EXPECT_EQ(w->bookField()->width(), 830);
    }
}

// At 670 x 550 every checked rectangle matches the design exactly; the book field is 670 − 40 =
// 630 wide.
TEST_F(MainWindowLayoutTest, TheDesignedWindowKeepsTheDesignedGeometry) {
    writePrefs(*home, 670, 550, 10);
    openWindow();
    struct Expect {
        const char* name;
        QRect rect;
    };
    for (const Expect& e :
         {Expect{"SearchGroupBox", {403, 447, 247, 83}}, Expect{"FindString", {489, 459, 146, 22}},
          Expect{"StartAtBeginning", {272, 413, 108, 20}}, Expect{"MakeBook", {29, 431, 100, 20}},
          Expect{"BookMarkPlace", {525, 405, 125, 20}}, Expect{"Canvas1", {530, 396, 115, 40}},
          Expect{"BookField", {20, 14, 630, 304}}}) {
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(control, nullptr) << e.name;
        EXPECT_EQ(inWindow(control, w), e.rect) << e.name;
    }
    // These controls exist but are hidden and parked at a negative x.
    for (const char* hidden : {"TrimBook", "SaveBook", "BookField2"}) {
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(hidden));
        ASSERT_NE(control, nullptr) << hidden;
        EXPECT_TRUE(control->isHidden()) << hidden;
        EXPECT_LT(control->x(), 0) << hidden;
    }
}

// The requested size is first snapped to a menu size, then the field height is chosen: 11 gives
// the same 499 at height 700 as 12 does, and 2147483647 gives the same 903 at 1100 as 24.
TEST_F(MainWindowLayoutTest, FontSizeAndWindowHeightChooseTheFieldHeightAndCheckMark) {
    useScreen({0, 0, 1920, 1200});
    struct Case {
        int height, fontSize, fieldHeight;
        int applied; // the size the field shows and the menu checks
    };
    const Case cases[] = {
        {700, 12, 499, 12},
        {701, 18, 299, 18},
        {0, 18, 299, 18},
        {1100, 24, 903, 24},
        {550, 10, 304, 10},
        {700, 16, 491, 16},
        {1100, 14, 905, 14},
        // Sizes the menu does not offer become the nearest it does.
        {700, 13, 497, 14},
        {700, 11, 499, 12},
        {550, 0, 304, 10},
        {1100, 2147483647, 903, 24},
        {700, -40, 508, 10},
        {700, 20, 488, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " / " << c.fontSize);
        delete w;
        writePrefs(*home, 870, c.height, c.fontSize);
        openWindow();
        EXPECT_EQ(w->bookField()->height(), c.fieldHeight);
        EXPECT_EQ(w->bookField()->textSize(), c.applied);
        // The applied, snapped size is what ends up in the preferences, not the size that was
        // read.
        EXPECT_EQ(preferences.textFontSize, c.applied);
        // Whatever the field height, a page step never drops to zero.
        EXPECT_GE(w->readingView().pageStep(), 1);
        // Exactly one font-size item is checked, the one for the applied size.
        for (int size : layout::FontSizes)
            EXPECT_EQ(w->fontSizeItem(size)->isChecked(), size == c.applied) << size;
    }
}

// Traced cases: table step 14 with 15 full lines gives 14; with 14 lines it gives 13; with 0 lines
// it gives 1, because the step never goes below 1.
TEST(PageStep, TheTablesStepWhereItFitsElseOneLineLessThanTheFieldShows) {
    struct Case {
        int tableStep, fullLines, step;
    };
    for (const Case& c : {Case{14, 20, 14}, Case{14, 15, 14}, Case{14, 14, 13}, Case{43, 32, 31},
                          Case{75, 30, 29}, Case{11, 2, 1}, Case{11, 1, 1}, Case{11, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.tableStep << " / " << c.fullLines);
        EXPECT_EQ(layout::pageStepFor(c.tableStep, c.fullLines), c.step);
    }
}

// In "mostly on the second screen" the frame spans 1798–2672, so only 122 columns lie on the first
// screen and the frame is moved to the second screen's left edge at 1920. In "taller", the content
// height is 1024 − 60 − 2 = 962.
TEST(WindowFit, AWindowStaysOnTheScreenItMostlyLiesOn) {
    const QList<QRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // Left 2, top 60, right 2, bottom 2 are added around the content to get the frame.
    const QMargins chrome(2, 60, 2, 2); // frame and menu bar
    struct Case {
        const char* what;
        QRect stored; // left, top, width, height
        QPoint position;
        QSize content;
    };
    const Case cases[] = {
        {"wholly on the second screen", {2000, 100, 870, 700}, {2000, 100}, {870, 700}},
        {"mostly on the second screen", {1800, 50, 870, 700}, {1920, 50}, {870, 700}},
        {"taller than the second screen", {2000, 0, 870, 1100}, {2000, 0}, {870, 962}},
        {"off every screen", {-5000, -5000, 670, 550}, {0, 0}, {670, 550}},
        {"below the designed size", {100, 100, 10, 10}, {100, 100}, {670, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const layout::WindowFit fit = layout::fitToScreens(
            c.stored.x(), c.stored.y(), c.stored.width(), c.stored.height(), screens, chrome);
        EXPECT_EQ(fit.framePosition, c.position);
        EXPECT_EQ(fit.content, c.content);
    }
}

// For each screen size a 27-pixel top panel is taken away from the available area. A stored size
// is kept only where it fits; otherwise the height must shrink while the width stays between 670
// and the stored width.
TEST_F(MainWindowLayoutTest, EveryControlIsOnScreenAndALargerRectangleShrinksToFit) {
    struct Screen {
        int width, height;
    };
    struct Stored {
        const char* what;
        const char* file; // nullptr: no preferences file
        bool kept;        // whether the stored size fits this screen as it is
    };
    // A panel along the top edge, as most desktops have.
    constexpr int panel = 27;
    const Screen screens[] = {{800, 600}, {1024, 768}, {1280, 800}, {1600, 1200}};
    for (const Screen& s : screens) {
        const QRect available(0, panel, s.width, s.height - panel);
        useScreen(available);
        const Stored stored[] = {
            {"no preferences file", nullptr, s.height >= 768},
            {"the tall layout",
             "#Window1Position 50,10,870,1100\n#TextFontSize 18\n#CurrentBook \n",
             s.height >= 1200},
            {"larger than any screen",
             "#Window1Position 0,0,5000,4000\n#TextFontSize 24\n#CurrentBook \n", false},
        };
        for (const Stored& st : stored) {
            SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << ", " << st.what);
            // The file is removed first so that the nullptr case really opens with no preferences
            // file.
            QFile::remove(home->preferences());
            if (st.file) writeFile(home->preferences(), QString::fromLatin1(st.file));
            reopen();
            expectWholeOnScreen(available);
            // This is the size as loaded into preferences after reopening, which the window either
            // keeps or shrinks from.
            const QSize wanted(preferences.windowWidth, preferences.windowHeight);
            if (st.kept) {
                EXPECT_EQ(w->centralWidget()->size(), wanted);
            } else {
                EXPECT_LT(w->centralWidget()->height(), wanted.height());
                EXPECT_LE(w->centralWidget()->width(), wanted.width());
                EXPECT_GE(w->centralWidget()->width(), 670);
            }
        }
    }
}

// Overflowing, negative and non-numeric values must still give a window wholly on an 800 x 573
// area. Font sizes snap to a menu size: 13 → 14, 11 → 12, 100 → 24, and "x" → 10.
TEST_F(MainWindowLayoutTest, DamagedPreferencesGiveAReachableSensibleWindow) {
    struct Case {
        const char* lines;
        int fontSize; // the size applied and written back
    };
    const Case cases[] = {
        {"#Window1Position 50,10,670,2147483647\n#TextFontSize 18", 18},
        {"#Window1Position 2147483647,2147483647,2147483647,2147483647\n#TextFontSize 2147483647",
         24},
        {"#Window1Position -2147483648,-2147483648,-2147483648,-2147483648\n#TextFontSize "
         "-2147483648",
         10},
        {"#Window1Position 99999999999999999999,-99999999999999999999,870,700\n#TextFontSize 13",
         14},
        {"#Window1Position -500,-500,-100,-100\n#TextFontSize 0", 10},
        {"#Window1Position 5000,3000,670,550\n#TextFontSize 11", 12},
        {"#Window1Position 1000,-20,30000,20\n#TextFontSize 100", 24},
        {"#Window1Position ,,,\n#TextFontSize x", 10},
    };
    const QRect available(0, 27, 800, 573);
    useScreen(available);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The current-book line is appended so that each case differs only in position and font
        // size.
        writeFile(home->preferences(), QString::fromLatin1(c.lines) + "\n#CurrentBook \n");
        reopen();
        expectWholeOnScreen(available);
        EXPECT_EQ(w->bookField()->textSize(), c.fontSize);
        EXPECT_TRUE(w->fontSizeItem(c.fontSize)->isChecked());
        // Closing must be accepted, because the preferences file is checked only after the window
        // has written it.
        EXPECT_TRUE(w->close());
        // Matching with a newline on both sides ensures the whole value is the applied size, not
        // merely a prefix of a longer number.
        EXPECT_TRUE(testsupport::readFile(home->preferences())
                        .contains(QStringLiteral("\n#TextFontSize %1\n").arg(c.fontSize)));
    }
}

// A fresh window has no book, so only the two controls that obtain one are enabled, and every
// position starts at zero.
TEST_F(MainWindowLayoutTest, StartsWithOnlyGetBookAndSelectBookUsable) {
    openWindow();
    for (const char* name : {"GetBook", "SelectBook"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name :
         {"Find", "FindAgain", "FindPrevious", "MySpeak", "MyStop", "Define", "MakeBook",
          "PageGroupBox", "PlaceGroupBox", "SearchGroupBox", "PageUp", "Canvas1", "FindString"})
        EXPECT_FALSE(w->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Remember Place");
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(Qt::black));
    EXPECT_EQ(w->readingView().topLine(), 0);
    EXPECT_EQ(w->readingView().readingPosition(), 0);
    EXPECT_EQ(w->readingView().lastReadingPosition(), 0);
}

// A window reaches the desktop, speech and the screens through the
// surroundings it was made with, and no other: two windows, each with its
// own stand-ins, never meet each other's.
TEST_F(MainWindowLayoutTest, EachWindowUsesItsOwnSurroundings) {
    useScreen(QRect(0, 0, 1920, 1200));
    openWindow();
    testsupport::StandIns other;
    other.surroundings.system.screens = [] { return QList<QRect>{QRect(0, 0, 800, 600)}; };
    prefs::Preferences otherPreferences;
    // Preferences for the second window are loaded against the usable height of its own screens,
    // not the fixture's 1920 x 1200 screen.
    otherPreferences.load(prefs::usableScreenHeight(other.surroundings.system));
    std::unique_ptr<MainWindow> second(MainWindow::create(otherPreferences, other.surroundings));
    // Each window created exactly one speech object through its own surroundings.
    EXPECT_EQ(speech->created, 1);
    EXPECT_EQ(other.speech->created, 1);
    EXPECT_LE(second->frameGeometry().bottom(), 600) << "placed on the other window's screen";
    EXPECT_GT(w->height(), 600);

    other.dialogs->answers = {platform::Button::OK};
    child<QPushButton>(second.get(), "GetBook")->click();
    EXPECT_EQ(other.dialogs->shown.size(), 1);
    EXPECT_EQ(other.desktop->opened.size(), 1);
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_TRUE(desktop->opened.isEmpty());

    // With Cancel, the first window shows its dialog but opens nothing, and the second window's
    // counts stay unchanged.
    dialogs->answers = {platform::Button::Cancel};
    child<QPushButton>(w, "GetBook")->click();
    EXPECT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(other.dialogs->shown.size(), 1);
    EXPECT_TRUE(desktop->opened.isEmpty());
}

// The pixels of a widget that are not (nearly) its white background.
int inkedPixels(QWidget* widget) {
    // Renders the widget offscreen and counts pixels darker than gray level 200.
    const QImage image = widget->grab().toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) ++inked;
    return inked;
}

TEST_F(MainWindowLayoutTest, AnEmptyFieldTellsHowToMakeTheFirstBook) {
    openWindow()->show();
    book_field::BookTextField* field = w->bookField();
    ASSERT_TRUE(field->document()->isEmpty());
    for (const char* words : {"Get Book", "Gutenberg", "Make Book", "Make Book from File",
                              "drop a .txt file", "Read to Me (Ctrl+R)", "Esc"})
        EXPECT_TRUE(field->placeholderText().contains(QLatin1String(words))) << words;
    // More than 500 dark pixels show that the placeholder text is actually painted, not just set.
    const int withHint = inkedPixels(field->viewport());
    EXPECT_GT(withHint, 500) << "the hint is not drawn";

    // A book in the field: the hint goes, and is no part of the book.
    field->setText(QStringLiteral("x"));
    // A single "x" inks less than a tenth of the hint, so the hint is no longer drawn, and
    // `text()` shows it never became book content.
    EXPECT_LT(inkedPixels(field->viewport()), withHint / 10);
    EXPECT_EQ(field->text(), "x");
}

TEST_F(MainWindowLayoutTest, ControlsHaveTheirCaptionsBoldnessAndTimers) {
    openWindow();
    struct Caption {
        const char* name;
        const char* text;
    };
    for (const Caption& c :
         {Caption{"Find", "Find"}, Caption{"FindAgain", "Next"},
          Caption{"FindPrevious", "Previous"}, Caption{"PageUp", "Page Up"},
          Caption{"PageDown", "Page Down"}, Caption{"StartAtBeginning", "Go to Page 1"},
          Caption{"GetBook", "Get Book"}, Caption{"TrimBook", "Trim Book"},
          Caption{"SelectBook", "Select Book"}, Caption{"SaveBook", "Save Book"},
          Caption{"MySpeak", "Read to Me"}, Caption{"MyStop", "Stop Reading"},
          Caption{"MakeBook", "Make Book"}, Caption{"Define", "Define"}}) {
        // Every listed control must be a push button with a bold font.
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), c.text);
        EXPECT_TRUE(b->font().bold()) << c.name;
    }
    EXPECT_EQ(child<QLabel>(w, "StaticText1")->text(), "Find Text:");
    EXPECT_TRUE(child<QLabel>(w, "StaticText1")->font().bold());
    // The label is bold but the search field is not, so boldness is set per control rather than
    // inherited from the window.
    EXPECT_FALSE(child<QLineEdit>(w, "FindString")->font().bold());
    // The only timer of reading aloud is the pause between paragraphs: the
    // end of a paragraph is an event of the speech service, never polled.
    const QList<QTimer*> timers = w->findChildren<QTimer*>();
    QStringList named;
    // Timers without a name are not counted; exactly one named timer, "Pause", may exist.
    for (const QTimer* t : timers)
        if (!t->objectName().isEmpty()) named << t->objectName();
    EXPECT_EQ(named, QStringList{"Pause"});
    auto* pause = w->findChild<QTimer*>("Pause");
    ASSERT_NE(pause, nullptr);
    // A 400 ms pause that is idle until reading aloud starts.
    EXPECT_EQ(pause->interval(), 400);
    EXPECT_FALSE(pause->isActive());
    EXPECT_EQ(w->centralWidget()->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(MainWindowLayoutTest, MenuBarHasEveryMenuItemAndShortcut) {
    openWindow();
    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Item> items; // "-" for a separator
    };
    const std::vector<Menu> expected = {
        {"FileMenu",
         "&File",
         {{"FileMakeBookFromFile", "Make Book from File…", "Ctrl+O"},
          {"", "-", ""},
          {"FilePrintHelp", "Print Help", "Ctrl+P"}}},
        {"EditMenu",
         "&Edit",
         {{"EditUndo", "&Undo", "Ctrl+Z"},
          {"UntitledMenu1", "-", ""},
          {"EditCut", "Cu&t", "Ctrl+X"},
          {"EditCopy", "&Copy", "Ctrl+C"},
          {"EditPaste", "&Paste", "Ctrl+V"},
          {"EditClear", "&Delete", ""},
          {"UntitledMenu0", "-", ""},
          {"EditSelectAll", "Select &All", "Ctrl+A"},
          {"", "-", ""},
          {"EditCheckSpelling", "Check Spelling", ""}}},
        {"BookMenu",
         "&Book",
         {{"BookGetBook", "&Get Book", "Ctrl+N"},
          {"BookMakeBook", "&Make Book", "Ctrl+M"},
          {"BookSelectBook", "&Select Book", "Ctrl+L"},
          {"", "-", ""},
          {"BookFindText", "&Find Text...", "Ctrl+F"},
          {"BookFindNext", "Find &Next", "F3"},
          {"BookFindPrevious", "Find &Previous", "Shift+F3"},
          {"", "-", ""},
          {"BookDefine", "&Define", "Ctrl+Shift+D"}}},
        {"ReadingMenu",
         "&Reading",
         {{"ReadingReadToMe", "&Read to Me", "Ctrl+R"},
          {"ReadingStopReading", "&Stop Reading", "Esc"},
          {"", "-", ""},
          {"ReadingPageUp", "Page &Up", "Ctrl+PgUp"},
          {"ReadingPageDown", "Page &Down", "Ctrl+PgDown"},
          {"ReadingGoToPage1", "&Go to Page 1", "Ctrl+1"},
          {"ReadingGoToChapter", "Go to &Chapter...", "Ctrl+G"},
          {"", "-", ""},
          {"ReadingPlace", "Remember &Place", "Ctrl+B"}}},
        {"BookFontSizeMenu",
         "Book Font &Size",
         {{"BookFontSize10", "10", ""},
          {"BookFontSize12", "12", ""},
          {"BookFontSize14", "14", ""},
          {"BookFontSize16", "16", ""},
          {"BookFontSize18", "18", ""},
          {"BookFontSize24", "24", ""}}},
        {"CheckforUpdateMenu", "Check for &Update", {{"CheckforUpdateCheckNow", "Check Now", ""}}},
        {"HelpMenu",
         "&Help ",
         {{"HelpShowHelp", "Show Help", ""}, {"HelpAboutBox", "About...", ""}}},
    };
    // Menus are compared by position, so their order on the bar is part of what is checked.
    const QList<QAction*> menus = child<QMenuBar>(w, "Win1MenuBar")->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        QMenu* menu = menus[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected[m].name);
        EXPECT_EQ(menu->title(), expected[m].caption);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].items.size()))
            << expected[m].name;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item& e = expected[m].items[i];
            EXPECT_EQ(items[i]->objectName(), e.name);
            // Separators are checked only for their object name and separator flag; some have a
            // name, others an empty one.
            if (QLatin1String(e.caption) == QLatin1String("-")) {
                EXPECT_TRUE(items[i]->isSeparator()) << e.name;
                continue;
            }
            EXPECT_EQ(items[i]->text(), e.caption);
            // An empty shortcut string gives an empty key sequence, so items listed without a
            // shortcut must have none.
            EXPECT_EQ(items[i]->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)))
                << e.name;
        }
    }
    // Font-size items are checkable, which lets exactly one of them carry the check mark.
    for (int size : layout::FontSizes)
        EXPECT_TRUE(w->fontSizeItem(size)->isCheckable());
}

TEST_F(MainWindowLayoutTest, EditItemsActOnTheFocusedTextControl) {
    openWindow();
    w->show();
    QApplication::setActiveWindow(w);
    // The field and its group start disabled, so both are enabled here to let the field take
    // focus.
    child<QLineEdit>(w, "FindString")->setEnabled(true);
    child<QGroupBox>(w, "SearchGroupBox")->setEnabled(true);
    child<QLineEdit>(w, "FindString")->setText("whale");
    child<QLineEdit>(w, "FindString")->setFocus();
    QApplication::processEvents();
    // Edit actions act on the focused control, so focus is confirmed before any action is
    // triggered.
    ASSERT_EQ(QApplication::focusWidget(), child<QLineEdit>(w, "FindString"));
    child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>("EditSelectAll")->trigger();
    EXPECT_EQ(child<QLineEdit>(w, "FindString")->selectedText(), "whale");
    // Delete removes the text selected by Select All, leaving the field empty; Undo then brings
    // "whale" back.
    child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>("EditClear")->trigger();
    EXPECT_EQ(child<QLineEdit>(w, "FindString")->text(), "");
    child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>("EditUndo")->trigger();
    EXPECT_EQ(child<QLineEdit>(w, "FindString")->text(), "whale");
}

} // namespace
