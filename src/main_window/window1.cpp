/*
 * Builds the main reading window: a fixed-size white content area whose controls are laid out from
 * recorded design rectangles and anchors, plus menus whose items mirror and press the buttons.
 * Controls placed directly on the window are recorded per window in a static table outside the
 * class, and applyGeometry reads that table to move each control for a given size. Controls inside
 * a group box are positioned once, relative to their group. The constructor's order matters: menus
 * come before controls, which add spelling items to the Edit menu; controls come before handlers
 * and command items, which connect to them; geometry comes last. create() then runs the bookmark
 * and open handlers on the finished window, and closeEvent lets Event_Close refuse only the first
 * close.
 */
#include "main_window/window1.h"

#include "book/make_book_flow.h"
#include "main_window/layout.h"
#include "navigation/find_controller.h"
#include "navigation/reading_view.h"
#include "platform/accessibility.h"
#include "speech/read_aloud.h"
#include "spelling/edit_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Every control that sits directly on the window, with its designed
// rectangle and anchors; the opening moves them for the window's size.
struct Placement {
    // Not owned by this record; the control's Qt parent, the content area or a group box, owns it.
    QWidget* widget;
    // The rectangle as laid out in the design, given to layout::anchoredRect together with the
    // anchors for each window size.
    QRect design;
    // Layout's Left, Top, Right and Bottom flags joined with |; hidden controls use 0.
    int anchors;
};

// One list per window, created empty by operator[] on first lookup and kept for the whole program;
// createControls appends to it and applyGeometry reads it.
QList<Placement>& placements(Window1* w) {
    static QHash<Window1*, QList<Placement>> all;
    return all[w];
}

// font() hands back a copy, so the change only takes effect once it is set back.
void makeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Keeps a menu item enabled exactly when its control is, group box included,
// so that a shortcut never does what the window would not let the user do.
class EnabledMirror : public QObject {
public:
    // Parented to the item, so the mirror is deleted with it; the item takes the control's current
    // state at once, before any change arrives.
    EnabledMirror(QWidget* control, QAction* item) : QObject(item), item_(item) {
        control->installEventFilter(this);
        item->setEnabled(control->isEnabled());
    }

    // Returning false lets every event, this one included, go on to the control.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            item_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    // Not owned; the item is this object's parent and so outlives it.
    QAction* item_;
};

} // namespace

// Stores the colour in color_ and sets both the active and the disabled text colours in a single
// palette.
void ColorLabel::setTextColor(const QColor& color) {
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    // Disabled, the text fades halfway into the background, whatever its
    // colour: lighter() leaves black black.
    const QColor background = p.color(QPalette::Window);
    // Each channel is averaged with the background: black (0, 0, 0) on white (255, 255, 255) gives
    // (127, 127, 127), since integer division rounds 255 / 2 down.
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               QColor((color.red() + background.red()) / 2,
                      (color.green() + background.green()) / 2,
                      (color.blue() + background.blue()) / 2));
    setPalette(p);
}

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    // Screen readers announce the area as a button, matching the keys and clicks it answers below.
    platform::exposeAs(this, QAccessible::Button);
}

void ClickArea::click() {
    // Keyboard and menu presses land here, so a disabled area is checked by hand; they report (0,
    // 0), the area's top-left corner.
    if (isEnabled()) emit mouseDown(0, 0);
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    // Qt does not deliver mouse presses to a disabled widget, so no check is needed here;
    // fractional positions are rounded, e.g. 12.6 becomes 13.
    emit mouseDown(qRound(event->position().x()), qRound(event->position().y()));
}

void ClickArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    // Any other key goes to QWidget's handling, which ignores it so the parent can see it.
    QWidget::keyPressEvent(event);
}

Window1::Window1(prefs::Preferences& preferences) : prefs_(preferences) {
    setObjectName(QStringLiteral("Window1"));
    // Closing hides the window without deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Window1Content"));
    // Without autoFillBackground the white Window colour set below would not be painted.
    content_->setAutoFillBackground(true);
    QPalette p = content_->palette();
    p.setColor(QPalette::Window, Qt::white);
    content_->setPalette(p);
    setCentralWidget(content_);
    // No maximise button is asked for, in keeping with the fixed size applyGeometry sets.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Without a book the title is empty and the desktop shows the program's
    // name in its place; a screen reader is told the same.
    const auto nameAfterTitle = [this](const QString& title) {
        setAccessibleName(title.isEmpty() ? QStringLiteral("Parlavox") : title);
    };
    connect(this, &QWidget::windowTitleChanged, this, nameAfterTitle);
    // Run once now, since the signal only reports later changes.
    nameAfterTitle(windowTitle());
    // Menus first: createControls looks up the EditMenu that createMenus adds.
    createMenus();
    createControls();
    setMode(WindowMode::NoBook);
    connectHandlers();
    // Needs both the buttons and Canvas1 from createControls and the Book and Reading menus from
    // createMenus.
    createCommandItems();
    orderFocusChain();
    platform::openMenuBarWithF10(Win1MenuBar);
    setUpMakeBookFromFile();
    // Last, once every placement is recorded, so each control gets its rectangle for the designed
    // size.
    applyGeometry(layout::DesignWidth, layout::DesignHeight);
}

Window1::~Window1() {
    // Drops this window's placements, whose widget pointers do not outlive it.
    placements(this).clear();
}

Window1* Window1::create(prefs::Preferences& preferences) {
    // No parent is given, so the caller owns the window.
    auto* w = new Window1(preferences);
    // Runs only after the constructor has built every control these handlers use.
    w->BookMarkPlace_Open();
    w->Event_Open();
    return w;
}

void Window1::createControls() {
    auto place = [this](QWidget* w, const char* name, QRect design, int anchors) {
        w->setObjectName(QString::fromLatin1(name));
        // Only records the placement; the rectangle is applied later by applyGeometry.
        placements(this).append({w, design, anchors});
    };
    // A control inside a group box keeps its place within the group.
    auto inside = [](QWidget* w, const char* name, QGroupBox* group, QRect design) {
        w->setObjectName(QString::fromLatin1(name));
        w->setParent(group);
        // The design rectangle is in window coordinates and the group's top-left is subtracted:
        // Find at (413, 499) in SearchGroupBox at (403, 447) lands at (10, 52).
        w->setGeometry(design.translated(-group->geometry().topLeft()));
    };
    auto button = [](const QString& caption) {
        auto* b = new QPushButton(caption);
        makeBold(b);
        // With autoDefault off, Return does not press a button just because it has focus.
        b->setAutoDefault(false);
        return b;
    };
    auto group = [this]() {
        auto* g = new QGroupBox(content_);
        g->setFlat(false);
        return g;
    };
    using namespace layout;

    SearchGroupBox = group();
    // Set before the controls go in, because inside() measures from the group's geometry.
    SearchGroupBox->setGeometry(403, 447, 247, 83);
    place(SearchGroupBox, "SearchGroupBox", {403, 447, 247, 83}, Right | Bottom);
    SearchGroupBox->setAccessibleName(QStringLiteral("Find"));
    Find = button(QStringLiteral("Find"));
    inside(Find, "Find", SearchGroupBox, {413, 499, 70, 20});
    // Disabled at the start; the menu items added later follow this state through EnabledMirror.
    Find->setEnabled(false);
    FindAgain = button(QStringLiteral("Next"));
    inside(FindAgain, "FindAgain", SearchGroupBox, {489, 499, 60, 20});
    FindAgain->setEnabled(false);
    FindPrevious = button(QStringLiteral("Previous"));
    inside(FindPrevious, "FindPrevious", SearchGroupBox, {555, 499, 80, 20});
    FindPrevious->setEnabled(false);
    StaticText1 = new QLabel(QStringLiteral("Find Text:"));
    StaticText1->setAlignment(Qt::AlignCenter);
    makeBold(StaticText1);
    inside(StaticText1, "StaticText1", SearchGroupBox, {413, 458, 76, 20});
    FindString = new QLineEdit;
    inside(FindString, "FindString", SearchGroupBox, {489, 459, 146, 22});
    FindString->setAccessibleName(QStringLiteral("Find Text:"));
    StaticText1->setBuddy(FindString);

    PageGroupBox = group();
    PageGroupBox->setGeometry(158, 392, 229, 63);
    place(PageGroupBox, "PageGroupBox", {158, 392, 229, 63}, Left | Bottom);
    PageGroupBox->setAccessibleName(QStringLiteral("Pages"));
    PageUp = button(QStringLiteral("Page Up"));
    inside(PageUp, "PageUp", PageGroupBox, {166, 398, 100, 20});
    PageDown = button(QStringLiteral("Page Down"));
    inside(PageDown, "PageDown", PageGroupBox, {166, 427, 100, 20});
    StartAtBeginning = button(QStringLiteral("Go to Page 1"));
    inside(StartAtBeginning, "StartAtBeginning", PageGroupBox, {272, 413, 108, 20});

    auto topButton = [&](QPushButton*& b, const QString& caption, const char* name, QRect design,
                         int anchors) {
        b = button(caption);
        b->setParent(content_);
        place(b, name, design, anchors);
    };
    topButton(GetBook, QStringLiteral("Get Book"), "GetBook", {29, 399, 100, 20}, Left | Bottom);
    topButton(TrimBook, QStringLiteral("Trim Book"), "TrimBook", {-218, 456, 100, 20},
              Left | Bottom);
    TrimBook->setVisible(false);
    topButton(SelectBook, QStringLiteral("Select Book"), "SelectBook", {29, 463, 100, 20},
              Left | Bottom);
    topButton(SaveBook, QStringLiteral("Save Book"), "SaveBook", {-218, 504, 100, 20}, 0);
    SaveBook->setVisible(false);
    topButton(MySpeak, QStringLiteral("Read to Me"), "MySpeak", {195, 471, 152, 20}, Left | Bottom);
    topButton(MyStop, QStringLiteral("Stop Reading"), "MyStop", {195, 503, 152, 20}, Left | Bottom);

    topButton(MakeBook, QStringLiteral("Make Book"), "MakeBook", {29, 431, 100, 20}, Left | Bottom);

    // Frames drawn behind the buttons they surround.
    GroupBox2 = group();
    // No setGeometry here: nothing is placed inside this group, so the first applyGeometry gives
    // it its rectangle.
    place(GroupBox2, "GroupBox2", {20, 392, 116, 97}, Left | Bottom);
    GroupBox2->lower();
    GroupBox2->setAccessibleName(QStringLiteral("Books"));
    GroupBox4 = group();
    place(GroupBox4, "GroupBox4", {189, 465, 166, 65}, Left | Bottom);
    GroupBox4->lower();
    GroupBox4->setAccessibleName(QStringLiteral("Reading aloud"));

    // Its text also feeds the Reading menu caption through followPlaceLabel and Canvas1's
    // accessible name below.
    BookMarkPlace = new ColorLabel(QStringLiteral("Remember Place"), content_);
    BookMarkPlace->setAlignment(Qt::AlignCenter);
    makeBold(BookMarkPlace);
    BookMarkPlace->setTextColor(Qt::black);
    place(BookMarkPlace, "BookMarkPlace", {525, 405, 125, 20}, Right | Bottom);

    BookField2 = new QPlainTextEdit(content_);
    place(BookField2, "BookField2", {-210, 315, 80, 22}, 0);
    BookField2->setVisible(false);
    findController_ = new navigation::FindController(this);
    findController_->setObjectName(QStringLiteral("FindController"));
    makeBookFlow_ = new book::MakeBookFlow(this);

    PlaceGroupBox = group();
    PlaceGroupBox->setGeometry(526, 389, 124, 52);
    place(PlaceGroupBox, "PlaceGroupBox", {526, 389, 124, 52}, Right | Bottom);
    PlaceGroupBox->setAccessibleName(QStringLiteral("Place"));
    Canvas1 = new ClickArea;
    inside(Canvas1, "Canvas1", PlaceGroupBox, {530, 396, 115, 40});
    Canvas1->setFocusPolicy(Qt::StrongFocus);
    // A copy of the label's text at this moment; later changes to the label are not passed on.
    Canvas1->setAccessibleName(BookMarkPlace->text());

    topButton(Define, QStringLiteral("Define"), "Define", {29, 503, 100, 20}, Left | Bottom);

    BookField = new book_field::BookTextField(content_);
    // Both views are built on the book field, so they must come after it.
    readingView_ = new navigation::ReadingView(*BookField);
    readAloud_ = new speech::ReadAloud(*BookField, *readingView_, this);
    readAloud_->setObjectName(QStringLiteral("ReadAloud"));
    // Set before place() so that BookField->height() already reads 366 when applyGeometry first
    // caps the field's height.
    BookField->setGeometry(20, 14, 630, 366);
    place(BookField, "BookField", {20, 14, 630, 366}, Left | Top | Right);
    BookField->setAccessibleName(QStringLiteral("Book text"));
    // Found by object name in the Edit menu that spelling::addEditMenu built in createMenus.
    spelling::addSpellingItems(Win1MenuBar->findChild<QMenu*>(QStringLiteral("EditMenu")),
                               BookField->spelling());
}

void Window1::createMenus() {
    Win1MenuBar = new QMenuBar(this);
    Win1MenuBar->setObjectName(QStringLiteral("Win1MenuBar"));
    setMenuBar(Win1MenuBar);

    QMenu* file = Win1MenuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* fromFile = file->addAction(QStringLiteral("Make Book from File\u2026"));
    fromFile->setObjectName(QStringLiteral("FileMakeBookFromFile"));
    fromFile->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(fromFile, &QAction::triggered, this, [this] { _FileMakeBookFromFile_Action(); });
    file->addSeparator();
    QAction* print = file->addAction(QStringLiteral("Print Help"));
    print->setObjectName(QStringLiteral("FilePrintHelp"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(print, &QAction::triggered, this, [this] { _FilePrintHelp_Action(); });

    spelling::addEditMenu(Win1MenuBar);

    // The buttons' commands, for the keyboard; filled once the buttons exist.
    BookMenu = Win1MenuBar->addMenu(QStringLiteral("&Book"));
    BookMenu->setObjectName(QStringLiteral("BookMenu"));
    ReadingMenu = Win1MenuBar->addMenu(QStringLiteral("&Reading"));
    ReadingMenu->setObjectName(QStringLiteral("ReadingMenu"));

    BookFontSizeMenu = Win1MenuBar->addMenu(QStringLiteral("Book Font &Size"));
    BookFontSizeMenu->setObjectName(QStringLiteral("BookFontSizeMenu"));
    // One checkable item per offered size, in the table's order; fontSizeItem later finds each one
    // by its caption.
    for (int size : layout::FontSizes) {
        QAction* item = BookFontSizeMenu->addAction(QString::number(size));
        item->setObjectName(QStringLiteral("BookFontSize%1").arg(size));
        item->setCheckable(true);
        fontSizeItems_.append(item);
    }
    // Each size has its own handler, so each of these six sizes must be in layout::FontSizes for
    // its lookup to find an item.
    connect(fontSizeItem(10), &QAction::triggered, this, [this] { _BookFontSize10_Action(); });
    connect(fontSizeItem(12), &QAction::triggered, this, [this] { _BookFontSize12_Action(); });
    connect(fontSizeItem(14), &QAction::triggered, this, [this] { _BookFontSize14_Action(); });
    connect(fontSizeItem(16), &QAction::triggered, this, [this] { _BookFontSize16_Action(); });
    connect(fontSizeItem(18), &QAction::triggered, this, [this] { _BookFontSize18_Action(); });
    connect(fontSizeItem(24), &QAction::triggered, this, [this] { _BookFontSize24_Action(); });

    // "Check for Update" and "About..." belong to the application menu where
    // the platform has one (macOS moves items with these roles there).
    QMenu* update = Win1MenuBar->addMenu(QStringLiteral("Check for &Update"));
    update->setObjectName(QStringLiteral("CheckforUpdateMenu"));
    QAction* checkNow = update->addAction(QStringLiteral("Check Now"));
    checkNow->setObjectName(QStringLiteral("CheckforUpdateCheckNow"));
    checkNow->setMenuRole(QAction::ApplicationSpecificRole);

    HelpMenu = Win1MenuBar->addMenu(QStringLiteral("&Help "));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    QAction* showHelp = HelpMenu->addAction(QStringLiteral("Show Help"));
    showHelp->setObjectName(QStringLiteral("HelpShowHelp"));
    QAction* about = HelpMenu->addAction(QStringLiteral("About..."));
    about->setObjectName(QStringLiteral("HelpAboutBox"));
    about->setMenuRole(QAction::AboutRole);
}

void Window1::createCommandItems() {
    // None of these keys is one the book field uses for editing or for moving
    // the caret, so they work wherever the focus is in the window.
    auto item = [](QMenu* menu, const char* name, const QString& caption,
                   const QList<QKeySequence>& keys, QWidget* control) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        // Active whenever this window is active, not only while the menu bar has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        // Owned by the item; from here on it keeps the item enabled exactly when the control is.
        new EnabledMirror(control, a);
        return a;
    };
    auto press = [&item](QMenu* menu, const char* name, const QString& caption,
                         const QList<QKeySequence>& keys, QPushButton* button) {
        QAction* a = item(menu, name, caption, keys, button);
        // The item clicks the button, so the button's clicked handler does the work and menu and
        // button behave alike.
        QObject::connect(a, &QAction::triggered, button, &QPushButton::click);
    };
    auto keys = [](const char* k) {
        return QList<QKeySequence>{QKeySequence(QString::fromLatin1(k))};
    };

    press(BookMenu, "BookGetBook", QStringLiteral("&Get Book"), keys("Ctrl+N"), GetBook);
    press(BookMenu, "BookMakeBook", QStringLiteral("&Make Book"), keys("Ctrl+M"), MakeBook);
    press(BookMenu, "BookSelectBook", QStringLiteral("&Select Book"), keys("Ctrl+L"), SelectBook);
    BookMenu->addSeparator();
    QAction* findText =
        item(BookMenu, "BookFindText", QStringLiteral("&Find Text..."), keys("Ctrl+F"), FindString);
    // Return in the field then presses Find.
    connect(findText, &QAction::triggered, this, [this] {
        FindString->setFocus(Qt::ShortcutFocusReason);
        FindString->selectAll();
    });
    // The desktop's usual keys for the next and the previous hit.
    press(BookMenu, "BookFindNext", QStringLiteral("Find &Next"),
          {QKeySequence(Qt::Key_F3), QKeySequence(QStringLiteral("Ctrl+G"))}, FindAgain);
    press(BookMenu, "BookFindPrevious", QStringLiteral("Find &Previous"),
          {QKeySequence(QStringLiteral("Shift+F3")), QKeySequence(QStringLiteral("Ctrl+Shift+G"))},
          FindPrevious);
    BookMenu->addSeparator();
    // Not Ctrl+D: on Linux desktops the book field deletes with it.
    press(BookMenu, "BookDefine", QStringLiteral("&Define"), keys("Ctrl+Shift+D"), Define);

    press(ReadingMenu, "ReadingReadToMe", QStringLiteral("&Read to Me"), keys("Ctrl+R"), MySpeak);
    press(ReadingMenu, "ReadingStopReading", QStringLiteral("&Stop Reading"), keys("Esc"), MyStop);
    ReadingMenu->addSeparator();
    press(ReadingMenu, "ReadingPageUp", QStringLiteral("Page &Up"), keys("Ctrl+PgUp"), PageUp);
    press(ReadingMenu, "ReadingPageDown", QStringLiteral("Page &Down"), keys("Ctrl+PgDown"),
          PageDown);
    press(ReadingMenu, "ReadingGoToPage1", QStringLiteral("&Go to Page 1"), keys("Ctrl+1"),
          StartAtBeginning);
    ReadingMenu->addSeparator();
    // Left without a caption; followPlaceLabel fills it in from the label.
    QAction* place = item(ReadingMenu, "ReadingPlace", QString(), keys("Ctrl+B"), Canvas1);
    connect(place, &QAction::triggered, Canvas1, &ClickArea::click);
    // Connected after the handler, so the caption shows the label as the
    // handler left it.
    connect(Canvas1, &ClickArea::mouseDown, this, [this] { followPlaceLabel(); });
    connect(ReadingMenu, &QMenu::aboutToShow, this, [this] { followPlaceLabel(); });
    // Gives the item its first caption now.
    followPlaceLabel();
}

void Window1::followPlaceLabel() {
    QAction* place = ReadingMenu->findChild<QAction*>(QStringLiteral("ReadingPlace"));
    QString caption = BookMarkPlace->text();
    // "Remember &Place", "Return to &Place"
    const qsizetype word = caption.lastIndexOf(QLatin1Char(' '));
    // "Remember Place" has its last space at index 8, so & goes at 9; with no space, lastIndexOf
    // gives -1 and & goes first.
    caption.insert(word + 1, QLatin1Char('&'));
    place->setText(caption);
}

void Window1::orderFocusChain() {
    // Down each column of the window, the columns from left to right: the
    // book, the book buttons, paging, reading aloud, the place, then the
    // search.
    const QList<QWidget*> chain{
        BookField, GetBook, MakeBook, SelectBook, Define, PageUp,    PageDown,    StartAtBeginning,
        MySpeak,   MyStop,  Canvas1,  FindString, Find,   FindAgain, FindPrevious};
    // Each call links one pair, so 14 calls join the 15 widgets into one chain.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QAction* Window1::fontSizeItem(int points) const {
    // Matches on caption text, so it relies on the captions being the plain numbers createMenus
    // gives them; null when no item has that size.
    for (QAction* item : fontSizeItems_)
        if (item->text() == QString::number(points)) return item;
    return nullptr;
}

void Window1::checkFontSizeItem(int points) {
    // Checks the matching item and unchecks every other; a size with no item leaves them all
    // unchecked.
    for (QAction* item : fontSizeItems_)
        item->setChecked(item->text() == QString::number(points));
}

void Window1::connectHandlers() {
    connect(Find, &QPushButton::clicked, this, [this] { Find_Action(); });
    connect(FindAgain, &QPushButton::clicked, this, [this] { FindAgain_Action(); });
    connect(FindPrevious, &QPushButton::clicked, this, [this] { FindPrevious_Action(); });
    connect(FindString, &QLineEdit::textChanged, this, [this] { FindString_TextChange(); });
    connect(FindString, &QLineEdit::returnPressed, this, [this] { FindString_Return(); });
    connect(findController_, &navigation::FindController::hitsChanged, this,
            [this] { followHits(); });
    connect(PageUp, &QPushButton::clicked, this, [this] { PageUp_Action(); });
    connect(PageDown, &QPushButton::clicked, this, [this] { PageDown_Action(); });
    connect(StartAtBeginning, &QPushButton::clicked, this, [this] { StartAtBeginning_Action(); });
    connect(GetBook, &QPushButton::clicked, this, [this] { GetBook_Action(); });
    connect(TrimBook, &QPushButton::clicked, this, [this] { TrimBook_Action(); });
    connect(SelectBook, &QPushButton::clicked, this, [this] { SelectBook_Action(); });
    connect(SaveBook, &QPushButton::clicked, this, [this] { SaveBook_Action(); });
    connect(MySpeak, &QPushButton::clicked, this, [this] { MySpeak_Action(); });
    connect(MyStop, &QPushButton::clicked, this, [this] { MyStop_Action(); });
    connect(MakeBook, &QPushButton::clicked, this, [this] { MakeBook_Action(); });
    connect(Define, &QPushButton::clicked, this, [this] { Define_Action(); });
    connect(readAloud_, &speech::ReadAloud::finished, this, [this] { readingFinished(); });
    connect(readAloud_, &speech::ReadAloud::failed, this,
            [this](const QString& why) { readingFailed(why); });
    // Connected before createCommandItems' caption update, so Canvas1_MouseDown runs first, as Qt
    // calls slots in connection order.
    connect(Canvas1, &ClickArea::mouseDown, this,
            [this](int x, int y) { Canvas1_MouseDown(x, y); });
}

void Window1::applyGeometry(int w, int h) {
    for (const Placement& p : placements(this)) {
        // The design rectangle is moved or stretched for the size w by h according to its anchors.
        QRect r = layout::anchoredRect(p.design, p.anchors, w, h);
        // The book field's height comes from the layout table, as far as
        // the controls below it leave room.
        if (p.widget == BookField)
            r.setHeight(std::min(BookField->height(), layout::fieldHeightLimit(h)));
        p.widget->setGeometry(r);
    }
    content_->setFixedSize(w, h);
    // The user cannot resize the window; its size is the content plus the
    // menu bar where the menu bar is inside the window.
    const int menuHeight = Win1MenuBar->isNativeMenuBar() ? 0 : Win1MenuBar->sizeHint().height();
    // For example, a 670 by 540 content area with a 25-pixel menu bar inside the window gives a
    // 670 by 565 window.
    setFixedSize(w, h + menuHeight);
}

void Window1::closeEvent(QCloseEvent* event) {
    // Once a close has been agreed, later close events pass without asking Event_Close again.
    if (closing_) {
        event->accept();
        return;
    }
    // Event_Close returning false keeps the window open, and nothing is recorded, so the next
    // close asks again.
    if (!Event_Close()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
}
