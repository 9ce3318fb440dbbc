/*
 * Builds the main window: its menus, the controls around the book field and their handlers,
 * keyboard items mirroring the buttons, the tab order and the geometry at the designed size.
 * createControls records each control that sits directly on the content with its designed
 * rectangle and anchors. applyGeometry later moves those controls from that list, and children of
 * group boxes move with their group. createCommandItems must run after the buttons exist and after
 * connectHandlers, because Qt calls a signal's slots in the order they were connected. ColorLabel
 * and ClickArea are the two small widgets the place toggle is made of.
 */
#include "main_window/main_window.h"

#include "book/make_book_flow.h"
#include "main_window/layout.h"
#include "navigation/find_controller.h"
#include "navigation/reading_view.h"
#include "platform/accessibility.h"
#include "speech/read_aloud.h"
#include "spelling/edit_menu.h"
#include "spelling/spell_highlighter.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

// One entry for each control placed directly on the content widget, read by applyGeometry at each
// resize.
struct MainWindow::Placement {
    QWidget* widget;
    QRect design;
    int anchors;
};

namespace {

// The widget's current font is copied and changed, so its family and size stay as they were.
void makeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Keeps a menu item enabled exactly when its control is, group box included,
// so that a shortcut never does what the window would not let the user do.
class EnabledMirror : public QObject {
public:
    // The mirror is parented to the action, so it lives and dies with it. The item's state is
    // copied once here, because the filter only sees later changes.
    EnabledMirror(QWidget* control, QAction* item) : QObject(item), item_(item) {
        control->installEventFilter(this);
        item->setEnabled(control->isEnabled());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            item_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        // The event is never swallowed, so the control itself still handles its own EnabledChange.
        return false;
    }

private:
    QAction* item_;
};

} // namespace

// color_ is kept for textColor(), because the palette alone is changed for disabled text. For
// example, red (255,0,0) on a white background gives (255,127,127) when disabled.
void ColorLabel::setTextColor(const QColor& color) {
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    // Disabled, the text fades halfway into the background, whatever its
    // colour: lighter() leaves black black.
    const QColor background = p.color(QPalette::Window);
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               QColor((color.red() + background.red()) / 2,
                      (color.green() + background.green()) / 2,
                      (color.blue() + background.blue()) / 2));
    setPalette(p);
}

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    platform::exposeAs(this, QAccessible::Button);
}

// Keyboard, menu and screen-reader clicks have no pointer position, so they report 0, 0. The
// isEnabled guard matters here because this path bypasses Qt, which sends mouse presses only to
// enabled widgets.
void ClickArea::click() {
    if (isEnabled()) emit mouseDown(0, 0);
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    // The pointer position is rounded to whole pixels for the mouseDown signal.
    emit mouseDown(qRound(event->position().x()), qRound(event->position().y()));
}

// Space, Return and Enter act as a click, as on a push button. Any other key goes to QWidget, so
// the keyboard keeps working as usual, Tab included.
void ClickArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Setup order matters here. Menus come first because createControls looks up the menu named
// EditMenu. The mode is set once the controls exist. Command items come after connectHandlers,
// because they rely on slot order. The geometry comes last, over the recorded placements.
MainWindow::MainWindow(prefs::Preferences& preferences, Surroundings& surroundings)
    : dictionary_(std::make_unique<dictionary::DictionaryService>()), prefs_(preferences),
      surroundings_(surroundings) {
    setObjectName(QStringLiteral("Window1"));
    // Closing hides the window without deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Window1Content"));
    content_->setAutoFillBackground(true);
    QPalette p = content_->palette();
    p.setColor(QPalette::Window, Qt::white);
    content_->setPalette(p);
    setCentralWidget(content_);
    // No maximize hint is given, and applyGeometry fixes the size as well.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Without a book the title is empty and the desktop shows the program's
    // name in its place; a screen reader is told the same.
    const auto nameAfterTitle = [this](const QString& title) {
        setAccessibleName(title.isEmpty() ? QStringLiteral("Parlavox") : title);
    };
    connect(this, &QWidget::windowTitleChanged, this, nameAfterTitle);
    // The signal fires only on later changes, so the opening title is named here by hand.
    nameAfterTitle(windowTitle());
    createMenus();
    createControls();
    setMode(WindowMode::NoBook);
    connectHandlers();
    createCommandItems();
    orderFocusChain();
    platform::openMenuBarWithF10(menuBar_);
    setUpMakeBookFromFile();
    applyGeometry(layout::DesignWidth, layout::DesignHeight);
}

MainWindow::~MainWindow() = default;

// resetPlaceLabel and openAtStartUp run only after the constructor has built every control they
// touch.
MainWindow* MainWindow::create(prefs::Preferences& preferences, Surroundings& surroundings) {
    auto* w = new MainWindow(preferences, surroundings);
    w->resetPlaceLabel();
    w->openAtStartUp();
    return w;
}

void MainWindow::createControls() {
    // Only controls recorded here are moved by applyGeometry.
    auto place = [this](QWidget* w, const char* name, QRect design, int anchors) {
        w->setObjectName(QString::fromLatin1(name));
        placements_.push_back({w, design, anchors});
    };
    // A control inside a group box keeps its place within the group.
    auto inside = [](QWidget* w, const char* name, QGroupBox* group, QRect design) {
        w->setObjectName(QString::fromLatin1(name));
        w->setParent(group);
        w->setGeometry(design.translated(-group->geometry().topLeft()));
    };
    auto button = [](const QString& caption) {
        auto* b = new QPushButton(caption);
        makeBold(b);
        // A button that is not autoDefault never becomes the default button when it takes focus.
        b->setAutoDefault(false);
        return b;
    };
    auto group = [this]() {
        auto* g = new QGroupBox(content_);
        g->setFlat(false);
        return g;
    };
    using namespace layout;

    findGroup_ = group();
    // These controls start disabled. After this, setMode and followHits switch them.
    findGroup_->setGeometry(403, 447, 247, 83);
    place(findGroup_, "SearchGroupBox", {403, 447, 247, 83}, Right | Bottom);
    findGroup_->setAccessibleName(QStringLiteral("Find"));
    findButton_ = button(QStringLiteral("Find"));
    inside(findButton_, "Find", findGroup_, {413, 499, 70, 20});
    findButton_->setEnabled(false);
    findNextButton_ = button(QStringLiteral("Next"));
    inside(findNextButton_, "FindAgain", findGroup_, {489, 499, 60, 20});
    findNextButton_->setEnabled(false);
    findPreviousButton_ = button(QStringLiteral("Previous"));
    inside(findPreviousButton_, "FindPrevious", findGroup_, {555, 499, 80, 20});
    findPreviousButton_->setEnabled(false);
    findLabel_ = new QLabel(QStringLiteral("Find Text:"));
    findLabel_->setAlignment(Qt::AlignCenter);
    makeBold(findLabel_);
    inside(findLabel_, "StaticText1", findGroup_, {413, 458, 76, 20});
    findText_ = new QLineEdit;
    inside(findText_, "FindString", findGroup_, {489, 459, 146, 22});
    findText_->setAccessibleName(QStringLiteral("Find Text:"));
    findLabel_->setBuddy(findText_);

    pageGroup_ = group();
    pageGroup_->setGeometry(158, 392, 229, 63);
    place(pageGroup_, "PageGroupBox", {158, 392, 229, 63}, Left | Bottom);
    pageGroup_->setAccessibleName(QStringLiteral("Pages"));
    pageUpButton_ = button(QStringLiteral("Page Up"));
    inside(pageUpButton_, "PageUp", pageGroup_, {166, 398, 100, 20});
    pageDownButton_ = button(QStringLiteral("Page Down"));
    inside(pageDownButton_, "PageDown", pageGroup_, {166, 427, 100, 20});
    firstPageButton_ = button(QStringLiteral("Go to Page 1"));
    inside(firstPageButton_, "StartAtBeginning", pageGroup_, {272, 413, 108, 20});

    auto topButton = [&](QPushButton*& b, const QString& caption, const char* name, QRect design,
                         int anchors) {
        b = button(caption);
        b->setParent(content_);
        place(b, name, design, anchors);
    };
    topButton(getBookButton_, QStringLiteral("Get Book"), "GetBook", {29, 399, 100, 20},
              Left | Bottom);
    topButton(trimBookButton_, QStringLiteral("Trim Book"), "TrimBook", {-218, 456, 100, 20},
              Left | Bottom);
    // Trim Book, Save Book and the paste field sit to the left of the window and are hidden. Their
    // handlers are still connected.
    trimBookButton_->setVisible(false);
    topButton(selectBookButton_, QStringLiteral("Select Book"), "SelectBook", {29, 463, 100, 20},
              Left | Bottom);
    topButton(saveBookButton_, QStringLiteral("Save Book"), "SaveBook", {-218, 504, 100, 20}, 0);
    saveBookButton_->setVisible(false);
    topButton(readToMeButton_, QStringLiteral("Read to Me"), "MySpeak", {195, 471, 152, 20},
              Left | Bottom);
    topButton(stopReadingButton_, QStringLiteral("Stop Reading"), "MyStop", {195, 503, 152, 20},
              Left | Bottom);

    topButton(makeBookButton_, QStringLiteral("Make Book"), "MakeBook", {29, 431, 100, 20},
              Left | Bottom);

    // Frames drawn behind the buttons they surround.
    booksGroup_ = group();
    // This group and readingGroup_ get no geometry here; applyGeometry gives them their design
    // rectangles.
    place(booksGroup_, "GroupBox2", {20, 392, 116, 97}, Left | Bottom);
    booksGroup_->lower();
    booksGroup_->setAccessibleName(QStringLiteral("Books"));
    readingGroup_ = group();
    place(readingGroup_, "GroupBox4", {189, 465, 166, 65}, Left | Bottom);
    readingGroup_->lower();
    readingGroup_->setAccessibleName(QStringLiteral("Reading aloud"));

    placeLabel_ = new ColorLabel(QStringLiteral("Remember Place"), content_);
    placeLabel_->setAlignment(Qt::AlignCenter);
    makeBold(placeLabel_);
    placeLabel_->setTextColor(Qt::black);
    place(placeLabel_, "BookMarkPlace", {525, 405, 125, 20}, Right | Bottom);

    pasteField_ = new QPlainTextEdit(content_);
    place(pasteField_, "BookField2", {-210, 315, 80, 22}, 0);
    pasteField_->setVisible(false);
    findController_ = new navigation::FindController(this);
    findController_->setObjectName(QStringLiteral("FindController"));
    makeBookFlow_ = new book::MakeBookFlow(this);

    placeGroup_ = group();
    placeGroup_->setGeometry(526, 389, 124, 52);
    place(placeGroup_, "PlaceGroupBox", {526, 389, 124, 52}, Right | Bottom);
    placeGroup_->setAccessibleName(QStringLiteral("Place"));
    placeToggle_ = new ClickArea;
    inside(placeToggle_, "Canvas1", placeGroup_, {530, 396, 115, 40});
    placeToggle_->setFocusPolicy(Qt::StrongFocus);
    // The accessible name is taken from the label's text at creation only.
    placeToggle_->setAccessibleName(placeLabel_->text());

    topButton(defineButton_, QStringLiteral("Define"), "Define", {29, 503, 100, 20}, Left | Bottom);

    bookField_ = new book_field::BookTextField(content_);
    readingView_ = new navigation::ReadingView(*bookField_);
    readAloud_ =
        new speech::ReadAloud(*bookField_, *readingView_, surroundings_.makeSynthesizer(), this);
    readAloud_->setObjectName(QStringLiteral("ReadAloud"));
    // The starting height matters: applyGeometry caps the field's current height rather than
    // setting it.
    bookField_->setGeometry(20, 14, 630, 366);
    place(bookField_, "BookField", {20, 14, 630, 366}, Left | Top | Right);
    bookField_->setAccessibleName(QStringLiteral("Book text"));
    bookField_->spelling()->setChecker(surroundings_.spellChecker);
    if (surroundings_.lineCountsFolder)
        bookField_->setCountsFolder(*surroundings_.lineCountsFolder);
    // Shown while the field is empty, never part of a book: how to make the
    // first one.
    bookField_->setPlaceholderText(QStringLiteral(
        "To make your first book, press Get Book: it takes you to the Gutenberg site, where you "
        "copy the whole text of a plain-text e-book. Then press Make Book.\n\n"
        "Or choose File > Make Book from File\u2026 (Ctrl+O), or drop a .txt file here.\n\n"
        "With a book open, Read to Me (Ctrl+R) reads it aloud and Esc stops."));
    // The Edit menu is looked up by its object name in the menu bar, which createMenus built.
    spelling::addSpellingItems(menuBar_->findChild<QMenu*>(QStringLiteral("EditMenu")),
                               bookField_->spelling());
}

void MainWindow::createMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("Win1MenuBar"));
    setMenuBar(menuBar_);

    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* fromFile = file->addAction(QStringLiteral("Make Book from File\u2026"));
    fromFile->setObjectName(QStringLiteral("FileMakeBookFromFile"));
    fromFile->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // Making books from files can run only while the window lives, so the window is the lambda's
    // context.
    connect(fromFile, &QAction::triggered, this, [this] { makeBooksFromChosenFiles(); });
    file->addSeparator();
    QAction* print = file->addAction(QStringLiteral("Print Help"));
    print->setObjectName(QStringLiteral("FilePrintHelp"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(print, &QAction::triggered, this, [this] { printHelp(); });

    spelling::addEditMenu(menuBar_);

    // The buttons' commands, for the keyboard; filled once the buttons exist.
    bookMenu_ = menuBar_->addMenu(QStringLiteral("&Book"));
    bookMenu_->setObjectName(QStringLiteral("BookMenu"));
    readingMenu_ = menuBar_->addMenu(QStringLiteral("&Reading"));
    readingMenu_->setObjectName(QStringLiteral("ReadingMenu"));

    fontSizeMenu_ = menuBar_->addMenu(QStringLiteral("Book Font &Size"));
    fontSizeMenu_->setObjectName(QStringLiteral("BookFontSizeMenu"));
    // Each item's text is just its number, and fontSizeItem finds items by that text. The items
    // form no exclusive group, so checkFontSizeItem keeps a single check mark by hand.
    for (int size : layout::FontSizes) {
        QAction* item = fontSizeMenu_->addAction(QString::number(size));
        item->setObjectName(QStringLiteral("BookFontSize%1").arg(size));
        item->setCheckable(true);
        fontSizeItems_.append(item);
    }
    connect(fontSizeItem(10), &QAction::triggered, this, [this] { setBookFontSize(10); });
    connect(fontSizeItem(12), &QAction::triggered, this, [this] { setBookFontSize(12); });
    connect(fontSizeItem(14), &QAction::triggered, this, [this] { setBookFontSize(14); });
    connect(fontSizeItem(16), &QAction::triggered, this, [this] { setBookFontSize(16); });
    connect(fontSizeItem(18), &QAction::triggered, this, [this] { setBookFontSize(18); });
    connect(fontSizeItem(24), &QAction::triggered, this, [this] { setBookFontSize(24); });

    // "Check for Update" and "About..." belong to the application menu where
    // the platform has one (macOS moves items with these roles there).
    QMenu* update = menuBar_->addMenu(QStringLiteral("Check for &Update"));
    update->setObjectName(QStringLiteral("CheckforUpdateMenu"));
    QAction* checkNow = update->addAction(QStringLiteral("Check Now"));
    checkNow->setObjectName(QStringLiteral("CheckforUpdateCheckNow"));
    // The item gets a role of its own, so macOS puts it in the application menu without taking it
    // for one of the standard items.
    checkNow->setMenuRole(QAction::ApplicationSpecificRole);

    helpMenu_ = menuBar_->addMenu(QStringLiteral("&Help "));
    helpMenu_->setObjectName(QStringLiteral("HelpMenu"));
    QAction* showHelp = helpMenu_->addAction(QStringLiteral("Show Help"));
    showHelp->setObjectName(QStringLiteral("HelpShowHelp"));
    QAction* about = helpMenu_->addAction(QStringLiteral("About..."));
    about->setObjectName(QStringLiteral("HelpAboutBox"));
    about->setMenuRole(QAction::AboutRole);
}

void MainWindow::createCommandItems() {
    // None of these keys is one the book field uses for editing or for moving
    // the caret, so they work wherever the focus is in the window.
    auto item = [](QMenu* menu, const char* name, const QString& caption,
                   const QList<QKeySequence>& keys, QWidget* control) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        // WindowShortcut lets the keys work from any control in this window.
        a->setShortcutContext(Qt::WindowShortcut);
        // The item also turns off when the control's group is disabled.
        new EnabledMirror(control, a);
        return a;
    };
    auto press = [&item](QMenu* menu, const char* name, const QString& caption,
                         const QList<QKeySequence>& keys, QPushButton* button) {
        QAction* a = item(menu, name, caption, keys, button);
        // A disabled QPushButton ignores click(), so the item cannot do more than the button
        // would. It runs the same clicked handler the button does.
        QObject::connect(a, &QAction::triggered, button, &QPushButton::click);
    };
    auto keys = [](const char* k) {
        return QList<QKeySequence>{QKeySequence(QString::fromLatin1(k))};
    };

    press(bookMenu_, "BookGetBook", QStringLiteral("&Get Book"), keys("Ctrl+N"), getBookButton_);
    press(bookMenu_, "BookMakeBook", QStringLiteral("&Make Book"), keys("Ctrl+M"), makeBookButton_);
    press(bookMenu_, "BookSelectBook", QStringLiteral("&Select Book"), keys("Ctrl+L"),
          selectBookButton_);
    bookMenu_->addSeparator();
    // This item only moves focus; it presses nothing. It is usable while the search field is.
    QAction* findText =
        item(bookMenu_, "BookFindText", QStringLiteral("&Find Text..."), keys("Ctrl+F"), findText_);
    // Return in the field then presses Find.
    connect(findText, &QAction::triggered, this, [this] {
        findText_->setFocus(Qt::ShortcutFocusReason);
        findText_->selectAll();
    });
    // The desktop's usual keys for the next and the previous hit (Ctrl+G
    // goes to a chapter).
    press(bookMenu_, "BookFindNext", QStringLiteral("Find &Next"), {QKeySequence(Qt::Key_F3)},
          findNextButton_);
    press(bookMenu_, "BookFindPrevious", QStringLiteral("Find &Previous"),
          {QKeySequence(QStringLiteral("Shift+F3"))}, findPreviousButton_);
    bookMenu_->addSeparator();
    // Not Ctrl+D: on Linux desktops the book field deletes with it.
    press(bookMenu_, "BookDefine", QStringLiteral("&Define"), keys("Ctrl+Shift+D"), defineButton_);

    press(readingMenu_, "ReadingReadToMe", QStringLiteral("&Read to Me"), keys("Ctrl+R"),
          readToMeButton_);
    press(readingMenu_, "ReadingStopReading", QStringLiteral("&Stop Reading"), keys("Esc"),
          stopReadingButton_);
    readingMenu_->addSeparator();
    press(readingMenu_, "ReadingPageUp", QStringLiteral("Page &Up"), keys("Ctrl+PgUp"),
          pageUpButton_);
    press(readingMenu_, "ReadingPageDown", QStringLiteral("Page &Down"), keys("Ctrl+PgDown"),
          pageDownButton_);
    press(readingMenu_, "ReadingGoToPage1", QStringLiteral("&Go to Page 1"), keys("Ctrl+1"),
          firstPageButton_);
    // Usable exactly when Go to Page 1 is: with a book open and not while it
    // is being read aloud.
    QAction* chapter = item(readingMenu_, "ReadingGoToChapter", QStringLiteral("Go to &Chapter..."),
                            keys("Ctrl+G"), firstPageButton_);
    connect(chapter, &QAction::triggered, this, [this] { goToChapter(); });
    readingMenu_->addSeparator();
    // The caption starts empty; followPlaceLabel fills it before the menu is ever seen.
    QAction* place = item(readingMenu_, "ReadingPlace", QString(), keys("Ctrl+B"), placeToggle_);
    connect(place, &QAction::triggered, placeToggle_, &ClickArea::click);
    // Connected after the handler, so the caption shows the label as the
    // handler left it.
    connect(placeToggle_, &ClickArea::mouseDown, this, [this] { followPlaceLabel(); });
    // The label can change elsewhere, so the caption is refreshed each time the menu opens too.
    connect(readingMenu_, &QMenu::aboutToShow, this, [this] { followPlaceLabel(); });
    followPlaceLabel();
}

// The item is found by its object name, which createCommandItems gave it.
void MainWindow::followPlaceLabel() {
    QAction* place = readingMenu_->findChild<QAction*>(QStringLiteral("ReadingPlace"));
    QString caption = placeLabel_->text();
    // "Remember &Place", "Return to &Place"
    const qsizetype word = caption.lastIndexOf(QLatin1Char(' '));
    // The mnemonic goes on the last word: "Remember Place" has its last space at index 8, so "&"
    // goes in at 9, giving "Remember &Place". A caption with no space gets it at index 0.
    caption.insert(word + 1, QLatin1Char('&'));
    place->setText(caption);
}

void MainWindow::orderFocusChain() {
    // Down each column of the window, the columns from left to right: the
    // book, the book buttons, paging, reading aloud, the place, then the
    // search.
    const QList<QWidget*> chain{
        bookField_,    getBookButton_,  makeBookButton_,  selectBookButton_, defineButton_,
        pageUpButton_, pageDownButton_, firstPageButton_, readToMeButton_,   stopReadingButton_,
        placeToggle_,  findText_,       findButton_,      findNextButton_,   findPreviousButton_};
    // Each setTabOrder call links one neighbouring pair, so the chain is built from the first
    // widget to the last.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Only exact numbers match; for any other size this returns null.
QAction* MainWindow::fontSizeItem(int points) const {
    for (QAction* item : fontSizeItems_)
        if (item->text() == QString::number(points)) return item;
    return nullptr;
}

// Checks exactly the item whose text is points. A size not offered leaves every item unchecked.
void MainWindow::checkFontSizeItem(int points) {
    for (QAction* item : fontSizeItems_)
        item->setChecked(item->text() == QString::number(points));
}

void MainWindow::connectHandlers() {
    // Every handler body lives in its subsystem's folder. The window as context object breaks the
    // connections when it is destroyed.
    connect(findButton_, &QPushButton::clicked, this, [this] { findInBook(); });
    connect(findNextButton_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(findPreviousButton_, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(findText_, &QLineEdit::textChanged, this, [this] { searchTextChanged(); });
    connect(findText_, &QLineEdit::returnPressed, this, [this] { searchReturnPressed(); });
    connect(findController_, &navigation::FindController::hitsChanged, this,
            [this] { followHits(); });
    connect(pageUpButton_, &QPushButton::clicked, this, [this] { pageUp(); });
    connect(pageDownButton_, &QPushButton::clicked, this, [this] { pageDown(); });
    connect(firstPageButton_, &QPushButton::clicked, this, [this] { goToFirstPage(); });
    connect(getBookButton_, &QPushButton::clicked, this, [this] { getBook(); });
    connect(trimBookButton_, &QPushButton::clicked, this, [this] { trimBook(); });
    connect(selectBookButton_, &QPushButton::clicked, this, [this] { selectBook(); });
    connect(saveBookButton_, &QPushButton::clicked, this, [this] { askForTitle(); });
    connect(readToMeButton_, &QPushButton::clicked, this, [this] { readToMe(); });
    connect(stopReadingButton_, &QPushButton::clicked, this, [this] { stopReading(); });
    connect(makeBookButton_, &QPushButton::clicked, this, [this] { makeBook(); });
    connect(defineButton_, &QPushButton::clicked, this, [this] { define(); });
    connect(readAloud_, &speech::ReadAloud::finished, this, [this] { readingFinished(); });
    connect(readAloud_, &speech::ReadAloud::failed, this,
            [this](const QString& why) { readingFailed(why); });
    // The toggle's result is dropped here; the connection in createCommandItems, made after this
    // one, then refreshes the menu caption.
    connect(placeToggle_, &ClickArea::mouseDown, this, [this](int x, int y) { togglePlace(x, y); });
}

void MainWindow::applyGeometry(int w, int h) {
    // Group boxes are in the list, and their child controls move with them.
    for (const Placement& p : placements_) {
        QRect r = layout::anchoredRect(p.design, p.anchors, w, h);
        // The book field's height comes from the layout table, as far as
        // the controls below it leave room.
        if (p.widget == bookField_)
            r.setHeight(std::min(bookField_->height(), layout::fieldHeightLimit(h)));
        p.widget->setGeometry(r);
    }
    content_->setFixedSize(w, h);
    // The user cannot resize the window; its size is the content plus the
    // menu bar where the menu bar is inside the window.
    const int menuHeight = menuBar_->isNativeMenuBar() ? 0 : menuBar_->sizeHint().height();
    setFixedSize(w, h + menuHeight);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once a close has been accepted, later close events are accepted at once, so the store step
    // runs only once.
    if (closing_) {
        event->accept();
        return;
    }
    // A failed store with the user choosing to stay leaves the window open, and a later close
    // tries again.
    if (!storeOnClosing()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
}
