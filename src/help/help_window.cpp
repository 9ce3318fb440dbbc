/*
 * Builds the help window: a menu bar with a File menu for printing and the shared Edit menu, above
 * a fixed-size content area. The content holds a read-only text area filled with the guide and a
 * button that reports the selection. The constructor makes the menus, then the controls, then
 * fixes the size from the menu bar's height, and only then styles the notes, which needs the text
 * already in the document. showHelp reuses the open window when there is one, and closing deletes
 * it. Copies go through HelpTextArea, which supplies both plain text and HTML.
 */
#include "help/help_window.h"

#include "help/help_text.h"
#include "help/print_help.h"
#include "platform/accessibility.h"
#include "platform/single_window.h"
#include "platform/system.h"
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

// The text area's margins of 20 fit this size exactly: 20 + 310 + 20 = 350 wide and 20 + 308 + 20
// = 348 high.
constexpr int contentWidth = 350;
constexpr int contentHeight = 348;

} // namespace

// Pure blue; highlightNotes sets it as the foreground of every note.
QColor help::highlightColor() {
    return QColor(0, 0, 255);
}

QMimeData* HelpTextArea::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    QString text = selection.selectedText();
    // selectedText() separates paragraphs with U+2029. Turning each one into a line feed makes the
    // plain-text copy break lines where the guide does, while every other character is kept as it
    // is.
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    // The caller takes ownership of the returned object.
    auto* data = new QMimeData;
    data->setText(text);
    // The HTML copy carries the notes' bold, italic and colour along with the text.
    data->setHtml(QTextDocumentFragment(selection).toHtml());
    return data;
}

HelpWindow* HelpWindow::instance() {
    // With openOnly set, a closed window that is still waiting for deletion counts as none.
    return platform::findWindow<HelpWindow>(/*openOnly=*/true);
}

HelpWindow* HelpWindow::showHelp(platform::System& system) {
    // The factory is used to build a window only when there is none open.
    return platform::showSingle(instance(), [&system] { return new HelpWindow(system); });
}

HelpWindow::HelpWindow(platform::System& system) : system_(system) {
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Help"));
    // Closing deletes the window, so each new help window is built, filled and styled from
    // scratch.
    setAttribute(Qt::WA_DeleteOnClose);
    // With CustomizeWindowHint and only these hints, the frame shows a title and a close button
    // but no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Menus come first because the fixed size below reads the menu bar's height.
    createMenus();
    createControls();
    // The menu bar sits inside the window here, so it comes on top of the
    // content's own size.
    setFixedSize(contentWidth, contentHeight + helpMenuBar_->sizeHint().height());
    // Styling comes last because the notes' offsets are positions in the text that createControls
    // has just set.
    highlightNotes();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::closeEvent(QCloseEvent* event) {
    // A closed window no longer counts, even before its deferred deletion:
    // instance() looks for one that is open.
    QMainWindow::closeEvent(event);
}

void HelpWindow::createMenus() {
    // menuBar() creates the window's bar on the first call and returns the same bar after that.
    helpMenuBar_ = menuBar();
    helpMenuBar_->setObjectName(QStringLiteral("HelpMenuBar"));
    fileMenu_ = helpMenuBar_->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    QAction* print = fileMenu_->addAction(QStringLiteral("Print Help"));
    print->setObjectName(QStringLiteral("FilePrint"));
    print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // The bool that printText returns is dropped here.
    connect(print, &QAction::triggered, this, [this] { printText(); });

    editMenu_ = spelling::addEditMenu(helpMenuBar_);
    platform::openMenuBarWithF10(helpMenuBar_);
    // The Edit menu's actions are found by their object names, so these handlers depend on
    // addEditMenu giving them exactly these names.
    connect(editMenu_->findChild<QAction*>(QStringLiteral("EditCopy")), &QAction::triggered, this,
            [this] { copySelection(); });
    connect(editMenu_->findChild<QAction*>(QStringLiteral("EditSelectAll")), &QAction::triggered,
            this, [this] { selectAllText(); });
}

void HelpWindow::createControls() {
    // The content keeps its own fixed size; the window's height adds the menu bar on top of it.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("HelpContent"));
    content->setFixedSize(contentWidth, contentHeight);
    setCentralWidget(content);

    // Out of the window's reach on purpose: it reports the selection to
    // whoever presses it by code. Tab passes it by.
    selectionButton_ = new QPushButton(content);
    selectionButton_->setObjectName(QStringLiteral("PushButton1"));
    // Its left edge at 377 lies past the content's width of 350, so none of it is drawn and the
    // mouse cannot reach it.
    selectionButton_->setGeometry(377, 340, 16, 10);
    selectionButton_->setAutoDefault(false);
    selectionButton_->setFocusPolicy(Qt::NoFocus);
    // The accessible name lets screen readers and tests address the button even though it cannot
    // be seen.
    selectionButton_->setAccessibleName(QStringLiteral("Selection"));
    connect(selectionButton_, &QPushButton::clicked, this, [this] { reportSelection(); });

    textArea_ = new HelpTextArea(content);
    textArea_->setObjectName(QStringLiteral("TextArea1"));
    textArea_->setAccessibleName(QStringLiteral("Help text"));
    textArea_->setGeometry(20, 20, 310, 308);
    textArea_->setFrameShape(QFrame::StyledPanel);
    textArea_->setReadOnly(true);
    // Read-only, yet the caret still moves and selects from the keyboard.
    textArea_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textArea_->setAcceptRichText(false);
    textArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always showing the vertical bar keeps the width that lines wrap to the same, whether or not
    // the text overflows.
    textArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textArea_->setLineWrapMode(QTextEdit::WidgetWidth);

    QPalette palette = textArea_->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // The selection disappears while the window is in the background.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    // With a white highlight and black highlighted text, an inactive selection looks like ordinary
    // text.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    textArea_->setPalette(palette);

    // Plain text keeps the guide's characters as they are; each carriage
    // return starts a new paragraph.
    textArea_->setPlainText(help::guideText());
}

void HelpWindow::highlightNotes() {
    QTextCursor cursor(textArea_->document());
    // Notes are styled in table order. Each merge changes only the weight, italic and colour, and
    // keeps the rest of the characters' format.
    for (const help::Highlight& note : help::highlights()) {
        cursor.setPosition(note.offset);
        cursor.setPosition(note.offset + note.length, QTextCursor::KeepAnchor);
        // The range becomes the text area's own cursor because mergeCurrentCharFormat applies to
        // that cursor's selection.
        textArea_->setTextCursor(cursor);
        QTextCharFormat style;
        // Italic is set either way, so a note with italic false is explicitly made upright.
        style.setFontItalic(note.italic);
        style.setFontWeight(QFont::Bold);
        style.setForeground(help::highlightColor());
        textArea_->mergeCurrentCharFormat(style);
    }
    // Without this, the caret would stay on the last note's selection.
    cursor.setPosition(0);
    textArea_->setTextCursor(cursor);
    textArea_->setFocus();
}

void HelpWindow::reportSelection() {
    const QTextCursor cursor = textArea_->textCursor();
    // Positions are counted in characters of the document, so selecting the first note shows
    // Start: 124 Length: 44.
    system_.dialogs->msgBox(QStringLiteral("Start: %1 Length: %2")
                                .arg(cursor.selectionStart())
                                .arg(cursor.selectionEnd() - cursor.selectionStart()));
}

const QTextDocument& HelpWindow::guide() const {
    // This is the window's live document, not a copy; it exists as long as the text area does.
    return *textArea_->document();
}

bool HelpWindow::printText() {
    // Runs the whole print job; the result is true whether or not anything was printed.
    help::printHelp(*this);
    return true;
}

bool HelpWindow::copySelection() {
    // Only keeps the Copy action enabled; no text is copied here.
    editMenu_->findChild<QAction*>(QStringLiteral("EditCopy"))->setEnabled(true);
    return true;
}

bool HelpWindow::selectAllText() {
    editMenu_->findChild<QAction*>(QStringLiteral("EditSelectAll"))->setEnabled(true);
    return true;
}
