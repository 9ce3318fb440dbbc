#include "help/help_window.h"

#include "help/help_text.h"
#include "help/print_help.h"
#include "platform/accessibility.h"
#include "platform/dialogs.h"
#include "platform/single_window.h"
#include "spelling/edit_menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

Help* theHelp = nullptr;

constexpr int contentWidth = 350;
constexpr int contentHeight = 348;

} // namespace

QColor help::highlightColor() {
    return QColor(0, 0, 255);
}

QMimeData* HelpTextArea::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    QString text = selection.selectedText();
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(QTextDocumentFragment(selection).toHtml());
    return data;
}

Help* Help::instance() {
    return theHelp;
}

Help* Help::showHelp() {
    return platform::showSingle(theHelp, [] { return new Help; });
}

Help::Help() {
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    createMenus();
    createControls();
    // The menu bar sits inside the window here, so it comes on top of the
    // content's own size.
    setFixedSize(contentWidth, contentHeight + HelpMenuBar->sizeHint().height());
    TextArea1_Open();
}

Help::~Help() {
    if (theHelp == this) theHelp = nullptr;
}

void Help::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A closed window no longer counts, even before its deferred deletion.
    if (event->isAccepted() && theHelp == this) theHelp = nullptr;
}

void Help::createMenus() {
    HelpMenuBar = menuBar();
    HelpMenuBar->setObjectName(QStringLiteral("HelpMenuBar"));
    FileMenu = HelpMenuBar->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    QAction* print = FileMenu->addAction(QStringLiteral("Print Help"));
    print->setObjectName(QStringLiteral("FilePrint"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(print, &QAction::triggered, this, [this] { printText(); });

    EditMenu = spelling::addEditMenu(HelpMenuBar);
    platform::openMenuBarWithF10(HelpMenuBar);
    connect(EditMenu->findChild<QAction*>(QStringLiteral("EditCopy")), &QAction::triggered, this,
            [this] { copySelection(); });
    connect(EditMenu->findChild<QAction*>(QStringLiteral("EditSelectAll")), &QAction::triggered,
            this, [this] { selectAllText(); });
}

void Help::createControls() {
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("HelpContent"));
    content->setFixedSize(contentWidth, contentHeight);
    setCentralWidget(content);

    // Out of the window's reach on purpose: it reports the selection to
    // whoever presses it by code. Tab passes it by.
    PushButton1 = new QPushButton(content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(377, 340, 16, 10);
    PushButton1->setAutoDefault(false);
    PushButton1->setFocusPolicy(Qt::NoFocus);
    PushButton1->setAccessibleName(QStringLiteral("Selection"));
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    TextArea1 = new HelpTextArea(content);
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    TextArea1->setAccessibleName(QStringLiteral("Help text"));
    TextArea1->setGeometry(20, 20, 310, 308);
    TextArea1->setFrameShape(QFrame::StyledPanel);
    TextArea1->setReadOnly(true);
    // Read-only, yet the caret still moves and selects from the keyboard.
    TextArea1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TextArea1->setAcceptRichText(false);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setLineWrapMode(QTextEdit::WidgetWidth);

    QPalette palette = TextArea1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // The selection disappears while the window is in the background.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    TextArea1->setPalette(palette);

    // Plain text keeps the guide's characters as they are; each carriage
    // return starts a new paragraph.
    TextArea1->setPlainText(help::guideText());
}

void Help::TextArea1_Open() {
    QTextCursor cursor(TextArea1->document());
    for (const help::Highlight& note : help::highlights()) {
        cursor.setPosition(note.offset);
        cursor.setPosition(note.offset + note.length, QTextCursor::KeepAnchor);
        TextArea1->setTextCursor(cursor);
        QTextCharFormat style;
        style.setFontItalic(note.italic);
        style.setFontWeight(QFont::Bold);
        style.setForeground(help::highlightColor());
        TextArea1->mergeCurrentCharFormat(style);
    }
    cursor.setPosition(0);
    TextArea1->setTextCursor(cursor);
    TextArea1->setFocus();
}

void Help::PushButton1_Action() {
    const QTextCursor cursor = TextArea1->textCursor();
    platform::msgBox(QStringLiteral("Start: %1 Length: %2")
                         .arg(cursor.selectionStart())
                         .arg(cursor.selectionEnd() - cursor.selectionStart()));
}

bool Help::printText() {
    help::printHelp(*this);
    return true;
}

bool Help::copySelection() {
    EditMenu->findChild<QAction*>(QStringLiteral("EditCopy"))->setEnabled(true);
    return true;
}

bool Help::selectAllText() {
    EditMenu->findChild<QAction*>(QStringLiteral("EditSelectAll"))->setEnabled(true);
    return true;
}
