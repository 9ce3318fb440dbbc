#include "main_window/window1.h"

#include "app/module1.h"
#include "main_window/layout.h"
#include "platform/edit_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

Window1* theWindow = nullptr;

// Every control that sits directly on the window, with its designed
// rectangle and anchors; the opening moves them for the window's size.
struct Placement {
    QWidget* widget;
    QRect design;
    int anchors;
};

QList<Placement>& placements(Window1* w) {
    static QHash<Window1*, QList<Placement>> all;
    return all[w];
}

void makeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

} // namespace

void ColorLabel::setTextColor(const QColor& color) {
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Disabled, QPalette::WindowText, color.lighter(160));
    setPalette(p);
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(qRound(event->position().x()), qRound(event->position().y()));
}

void ClickArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit mouseDown(0, 0);
        return;
    }
    QWidget::keyPressEvent(event);
}

Window1::Window1() {
    theWindow = this;
    setObjectName(QStringLiteral("Window1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Window1Content"));
    content_->setAutoFillBackground(true);
    QPalette p = content_->palette();
    p.setColor(QPalette::Window, Qt::white);
    content_->setPalette(p);
    setCentralWidget(content_);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createMenus();
    createControls();
    connectHandlers();
    applyGeometry(layout::DesignWidth, layout::DesignHeight);
}

Window1::~Window1() {
    placements(this).clear();
    if (theWindow == this) theWindow = nullptr;
}

Window1* Window1::instance() { return theWindow; }

Window1* Window1::create() {
    auto* w = new Window1;
    w->BookMarkPlace_Open();
    w->Event_Open();
    return w;
}

void Window1::createControls() {
    auto place = [this](QWidget* w, const char* name, QRect design, int anchors) {
        w->setObjectName(QString::fromLatin1(name));
        placements(this).append({w, design, anchors});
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
    SearchGroupBox->setGeometry(403, 447, 247, 83);
    place(SearchGroupBox, "SearchGroupBox", {403, 447, 247, 83}, Right | Bottom);
    SearchGroupBox->setEnabled(false);
    Find = button(QStringLiteral("Find"));
    inside(Find, "Find", SearchGroupBox, {413, 499, 70, 20});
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
    PageGroupBox->setEnabled(false);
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
    topButton(TrimBook, QStringLiteral("Trim Book"), "TrimBook", {-218, 456, 100, 20}, Left | Bottom);
    TrimBook->setVisible(false);
    topButton(SelectBook, QStringLiteral("Select Book"), "SelectBook", {29, 463, 100, 20},
              Left | Bottom);
    topButton(SaveBook, QStringLiteral("Save Book"), "SaveBook", {-218, 504, 100, 20}, 0);
    SaveBook->setVisible(false);
    topButton(MySpeak, QStringLiteral("Read to Me"), "MySpeak", {195, 471, 152, 20}, Left | Bottom);
    MySpeak->setEnabled(false);
    topButton(MyStop, QStringLiteral("Stop Reading"), "MyStop", {195, 503, 152, 20}, Left | Bottom);
    MyStop->setEnabled(false);

    SpeakingTimer = new QTimer(this);
    SpeakingTimer->setObjectName(QStringLiteral("SpeakingTimer"));
    SpeakingTimer->setInterval(100);

    topButton(MakeBook, QStringLiteral("Make Book"), "MakeBook", {29, 431, 100, 20}, Left | Bottom);

    // Frames drawn behind the buttons they surround.
    GroupBox2 = group();
    place(GroupBox2, "GroupBox2", {20, 392, 116, 97}, Left | Bottom);
    GroupBox2->lower();
    GroupBox4 = group();
    place(GroupBox4, "GroupBox4", {189, 465, 166, 65}, Left | Bottom);
    GroupBox4->lower();

    LastPara = new QTimer(this);
    LastPara->setObjectName(QStringLiteral("LastPara"));
    LastPara->setInterval(100);
    Pause = new QTimer(this);
    Pause->setObjectName(QStringLiteral("Pause"));
    Pause->setInterval(400);
    for (QTimer* t : {SpeakingTimer, LastPara, Pause}) t->setTimerType(Qt::PreciseTimer);

    BookMarkPlace = new ColorLabel(QStringLiteral("Remember Place"), content_);
    BookMarkPlace->setAlignment(Qt::AlignCenter);
    makeBold(BookMarkPlace);
    BookMarkPlace->setTextColor(Qt::black);
    place(BookMarkPlace, "BookMarkPlace", {525, 405, 125, 20}, Right | Bottom);

    BookField2 = new QPlainTextEdit(content_);
    place(BookField2, "BookField2", {-210, 315, 80, 22}, 0);
    BookField2->setVisible(false);
    FindCount = new QLineEdit(content_);
    place(FindCount, "FindCount", {-210, 355, 80, 22}, 0);
    FindCount->setVisible(false);
    AdHocHits = new QLineEdit(content_);
    place(AdHocHits, "AdHocHits", {-210, 400, 80, 22}, 0);
    AdHocHits->setVisible(false);

    PlaceGroupBox = group();
    PlaceGroupBox->setGeometry(526, 389, 124, 52);
    place(PlaceGroupBox, "PlaceGroupBox", {526, 389, 124, 52}, Right | Bottom);
    PlaceGroupBox->setEnabled(false);
    Canvas1 = new ClickArea;
    inside(Canvas1, "Canvas1", PlaceGroupBox, {530, 396, 115, 40});
    Canvas1->setFocusPolicy(Qt::StrongFocus);
    Canvas1->setAccessibleName(BookMarkPlace->text());

    topButton(Define, QStringLiteral("Define"), "Define", {29, 503, 100, 20}, Left | Bottom);
    Define->setEnabled(false);

    BookField = new platform::BookTextField(content_);
    BookField->setGeometry(20, 14, 630, 366);
    place(BookField, "BookField", {20, 14, 630, 366}, Left | Top | Right);
    BookField->setAccessibleName(QStringLiteral("Book text"));
}

void Window1::createMenus() {
    Win1MenuBar = new QMenuBar(this);
    Win1MenuBar->setObjectName(QStringLiteral("Win1MenuBar"));
    setMenuBar(Win1MenuBar);

    QMenu* file = Win1MenuBar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* print = file->addAction(QStringLiteral("Print Help"));
    print->setObjectName(QStringLiteral("FilePrintHelp"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(print, &QAction::triggered, this, [this] { _FilePrintHelp_Action(); });

    platform::addEditMenu(Win1MenuBar);

    BookFontSizeMenu = Win1MenuBar->addMenu(QStringLiteral("Book Font Size"));
    BookFontSizeMenu->setObjectName(QStringLiteral("BookFontSizeMenu"));
    for (int size : layout::FontSizes) {
        QAction* item = BookFontSizeMenu->addAction(QString::number(size));
        item->setObjectName(QStringLiteral("BookFontSize%1").arg(size));
        item->setCheckable(true);
        fontSizeItems_.append(item);
    }
    connect(fontSizeItem(10), &QAction::triggered, this, [this] { _BookFontSize10_Action(); });
    connect(fontSizeItem(12), &QAction::triggered, this, [this] { _BookFontSize12_Action(); });
    connect(fontSizeItem(14), &QAction::triggered, this, [this] { _BookFontSize14_Action(); });
    connect(fontSizeItem(16), &QAction::triggered, this, [this] { _BookFontSize16_Action(); });
    connect(fontSizeItem(18), &QAction::triggered, this, [this] { _BookFontSize18_Action(); });
    connect(fontSizeItem(24), &QAction::triggered, this, [this] { _BookFontSize24_Action(); });

    // "Check for Update" and "About..." belong to the application menu where
    // the platform has one (macOS moves items with these roles there).
    QMenu* update = Win1MenuBar->addMenu(QStringLiteral("Check for Update"));
    update->setObjectName(QStringLiteral("CheckforUpdateMenu"));
    QAction* checkNow = update->addAction(QStringLiteral("Check Now"));
    checkNow->setObjectName(QStringLiteral("CheckforUpdateCheckNow"));
    checkNow->setMenuRole(QAction::ApplicationSpecificRole);

    HelpMenu = Win1MenuBar->addMenu(QStringLiteral("Help "));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    QAction* showHelp = HelpMenu->addAction(QStringLiteral("Show Help"));
    showHelp->setObjectName(QStringLiteral("HelpShowHelp"));
    QAction* about = HelpMenu->addAction(QStringLiteral("About..."));
    about->setObjectName(QStringLiteral("HelpAboutBox"));
    about->setMenuRole(QAction::AboutRole);
}

QAction* Window1::fontSizeItem(int points) const {
    for (QAction* item : fontSizeItems_)
        if (item->text() == QString::number(points)) return item;
    return nullptr;
}

void Window1::checkFontSizeItem(int points) {
    for (QAction* item : fontSizeItems_) item->setChecked(item->text() == QString::number(points));
}

void Window1::connectHandlers() {
    connect(Find, &QPushButton::clicked, this, [this] { Find_Action(); });
    connect(FindAgain, &QPushButton::clicked, this, [this] { FindAgain_Action(); });
    connect(FindPrevious, &QPushButton::clicked, this, [this] { FindPrevious_Action(); });
    connect(FindString, &QLineEdit::textChanged, this, [this] { FindString_TextChange(); });
    connect(FindString, &QLineEdit::returnPressed, this, [this] { FindString_Return(); });
    connect(FindCount, &QLineEdit::textChanged, this, [this] { FindCount_TextChange(); });
    connect(AdHocHits, &QLineEdit::textChanged, this, [this] { AdHocHits_TextChange(); });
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
    connect(SpeakingTimer, &QTimer::timeout, this, [this] { SpeakingTimer_Action(); });
    connect(LastPara, &QTimer::timeout, this, [this] { LastPara_Action(); });
    connect(Pause, &QTimer::timeout, this, [this] { Pause_Action(); });
    connect(Canvas1, &ClickArea::mouseDown, this, [this](int x, int y) { Canvas1_MouseDown(x, y); });
}

void Window1::setTimerMode(QTimer* timer, TimerMode mode) {
    switch (mode) {
    case TimerMode::Off: timer->stop(); break;
    case TimerMode::Single:
        timer->setSingleShot(true);
        timer->start();
        break;
    case TimerMode::Multiple:
        timer->setSingleShot(false);
        timer->start();
        break;
    }
}

void Window1::applyGeometry(int w, int h) {
    for (const Placement& p : placements(this)) {
        QRect r = layout::anchoredRect(p.design, p.anchors, w, h);
        // The book field's height comes from the layout table alone.
        if (p.widget == BookField) r.setHeight(BookField->height());
        p.widget->setGeometry(r);
    }
    content_->setFixedSize(w, h);
    // The user cannot resize the window; its size is the content plus the
    // menu bar where the menu bar is inside the window.
    const int menuHeight = Win1MenuBar->isNativeMenuBar() ? 0 : Win1MenuBar->sizeHint().height();
    setFixedSize(w, h + menuHeight);
}

void Window1::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (!Event_Close()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
}
