/*
 * Checks the help guide's text and its highlighted notes, then the help window built from them.
 * Each window test uses the fixture's scripted print dialog and opens the window through showHelp
 * or the app; teardown deletes any window left over. The tests cover the window's styling, caret
 * and focus on opening, that only one window exists, its size and menus, that the text stays
 * read-only under editing commands, the hidden button that reports the selection, and the Print
 * Help item. Menu items are looked up by object name and triggered with the text area focused.
 */
#include "app/app.h"
#include "help/help_text.h"
#include "help_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using HelpWindowTest = WithPrintDialog<testsupport::ParlavoxTest>;

// findChild searches recursively, so an item inside either menu is found from the menu bar by its
// object name.
QAction* item(HelpWindow* help, const char* name) {
    return child<QMenuBar>(help, "HelpMenuBar")->findChild<QAction*>(QString::fromLatin1(name));
}

// Triggers an Edit menu item with the text area focused, as the user does.
void choose(HelpWindow* help, const char* name) {
    QApplication::setActiveWindow(help);
    child<QTextEdit>(help, "TextArea1")->setFocus();
    item(help, name)->trigger();
}

} // namespace

// The guide uses bare carriage returns as line ends, so splitting on '\r' gives the 47 lines, with
// no return after the last line.
TEST(GuideText, LinesAndLength) {
    const QString& text = help::guideText();
    const QStringList lines = text.split(QChar(u'\r'));
    ASSERT_EQ(lines.size(), 47);
    EXPECT_FALSE(text.endsWith(QChar(u'\r')));
    EXPECT_FALSE(text.contains(QChar(u'\n')));
    // lines[45] is empty, so this string is the return plus the last line; its index equals size
    // minus that length only if it closes the text.
    EXPECT_EQ(text.indexOf(lines[45] + QChar(u'\r') + lines[46]),
              text.size() - lines[46].size() - 1);
    EXPECT_EQ(text.indexOf(lines[46]) - 1, 4183) << "text up to the return after line 45";
    EXPECT_TRUE(lines[45].isEmpty());
    EXPECT_FALSE(lines[46].trimmed().isEmpty());

    EXPECT_EQ(lines[13].count(QChar(0x00A0)), 1);
    EXPECT_TRUE(lines[13].contains(QStringLiteral("text. \u00A0Parlavox removes")));
    EXPECT_EQ(text.count(QChar(0x00A0)), 1);
    EXPECT_TRUE(lines[32].endsWith(QStringLiteral("\"Return to Place\". ")));
    // These numbers count from 1, hence the minus one; each line must start with exactly four
    // spaces, not five.
    for (int indented : {8, 9, 10, 17, 18, 19, 20, 21, 22, 23})
        EXPECT_TRUE(lines[indented - 1].startsWith(QStringLiteral("    ")) &&
                    !lines[indented - 1].startsWith(QStringLiteral("     ")))
            << "line " << indented;
    EXPECT_TRUE(lines[28].contains(QStringLiteral("System Preferences /  Speech")));
}

TEST(GuideText, HighlightsCoverTheirNotes) {
    const struct {
        const char* phrase;
        bool italic;
    } expected[] = {
        {"Only digital books in English are supported.", true},
        {"plain text, with us-ascii encoding, and no compression", false},
        {"Note:  The user must accept the responsibility to comply with copyright laws.", true},
        {"(Note:  If you change the voice, you must close and relaunch Parlavox to hear the new "
         "voice.)",
         true},
        {"Note:  If you change the screen resolution, you should quit Parlavox II and move the "
         "Parlavox preference file to the trash.",
         true},
    };
    // Each highlight is an offset and length into guideText; the phrases are listed in the same
    // order as the highlights.
    const auto& notes = help::highlights();
    ASSERT_EQ(notes.size(), std::size(expected));
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(help::guideText().mid(notes[i].offset, notes[i].length),
                  QString::fromUtf8(expected[i].phrase));
        EXPECT_EQ(notes[i].italic, expected[i].italic) << "note " << i;
    }
    EXPECT_EQ(help::highlightColor(), QColor(0, 0, 255));
}

TEST_F(HelpWindowTest, OpensStyledWithTheCaretAtTheStart) {
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    ASSERT_NE(help, nullptr);
    QTextEdit* text = child<QTextEdit>(help, "TextArea1");
    QTextDocument* doc = text->document();
    // The document stores each line end as a paragraph separator, so putting '\r' back must give
    // the guide unchanged, and positions match one to one.
    EXPECT_EQ(doc->toRawText().replace(QChar::ParagraphSeparator, QChar(u'\r')), help::guideText());

    // Character by character: inside a note bold and blue (italic as the
    // note says), outside plain and black.
    const auto& notes = help::highlights();
    const QColor black = text->palette().color(QPalette::Text);
    ASSERT_EQ(black, QColor(Qt::black));
    QTextCursor probe(doc);
    for (int pos = 0; pos < help::guideText().size(); ++pos) {
        // A return becomes a block break, which has no character of its own to check.
        if (help::guideText().at(pos) == QChar(u'\r')) continue;
        probe.setPosition(pos + 1); // the format of the character before the cursor
        const QTextCharFormat f = probe.charFormat();
        const help::Highlight* note = nullptr;
        for (const auto& n : notes)
            if (pos >= n.offset && pos < n.offset + n.length) note = &n;
        // With no foreground brush the text takes the palette's colour, which was checked to be
        // black.
        const QColor colour =
            f.foreground().style() == Qt::NoBrush ? black : f.foreground().color();
        if (note) {
            ASSERT_EQ(f.fontWeight(), QFont::Bold) << "at " << pos;
            ASSERT_EQ(f.fontItalic(), note->italic) << "at " << pos;
            ASSERT_EQ(colour, QColor(0, 0, 255)) << "at " << pos;
        } else {
            ASSERT_NE(f.fontWeight(), QFont::Bold) << "at " << pos;
            ASSERT_FALSE(f.fontItalic()) << "at " << pos;
            ASSERT_EQ(colour, black) << "at " << pos;
        }
    }

    const QTextCursor caret = text->textCursor();
    EXPECT_EQ(caret.position(), 0);
    EXPECT_FALSE(caret.hasSelection());
    EXPECT_EQ(help->focusWidget(), text);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
}

TEST_F(HelpWindowTest, ExistsOnceAndReopensFresh) {
    App app;
    // The app is given the fixture's surroundings so that its help goes through the same scripted
    // system.
    app.surroundings() = *surroundings;
    EXPECT_TRUE(app.showHelp());
    HelpWindow* first = HelpWindow::instance();
    ASSERT_NE(first, nullptr);
    // Moving the caret marks this window; a caret still at the end after the second call shows it
    // was reused, not rebuilt.
    child<QTextEdit>(first, "TextArea1")->moveCursor(QTextCursor::End);
    EXPECT_TRUE(app.showHelp());
    EXPECT_EQ(HelpWindow::instance(), first);
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<HelpWindow*>(w)) ++helpWindows;
    EXPECT_EQ(helpWindows, 1);
    EXPECT_NE(child<QTextEdit>(first, "TextArea1")->textCursor().position(), 0)
        << "the open window is reused";

    first->close();
    // The instance is cleared as soon as the window closes, though the widget itself is deleted
    // later.
    EXPECT_EQ(HelpWindow::instance(), nullptr);
    // Runs the deferred deletion so the old window is gone before a new one is requested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new window starts again with the caret at 0, even though the old one had moved it.
    HelpWindow* second = HelpWindow::showHelp(surroundings->system);
    EXPECT_EQ(child<QTextEdit>(second, "TextArea1")->textCursor().position(), 0);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(HelpWindowTest, WindowAndMenus) {
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Help"));
    // The central area is fixed at 350 by 348, with the text area inset 20 on each side (310 by
    // 308).
    EXPECT_EQ(help->centralWidget()->size(), QSize(350, 348));
    EXPECT_EQ(help->minimumSize(), help->maximumSize()) << "not resizable";
    EXPECT_FALSE(help->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(help->windowFlags() & Qt::WindowCloseButtonHint);
    QTextEdit* text = child<QTextEdit>(help, "TextArea1");
    EXPECT_EQ(text->geometry(), QRect(20, 20, 310, 308));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QMenuBar* menuBar = child<QMenuBar>(help, "HelpMenuBar");
    EXPECT_EQ(help->menuBar(), menuBar);

    QStringList menus;
    // Each menu bar entry is reported as the menu's object name, then the entry's text.
    for (QAction* a : menuBar->actions())
        menus << a->menu()->objectName() + ' ' + a->text();
    EXPECT_EQ(menus, QStringList({"FileMenu &File", "EditMenu &Edit"}));
    QStringList items;
    for (QMenu* menu : {child<QMenu>(help, "FileMenu"), child<QMenu>(help, "EditMenu")})
        for (QAction* a : menu->actions())
            items << a->objectName() + '|' + a->text() + '|' + a->shortcut().toString();
    // Entries with empty text and no shortcut sit between the Edit groups.
    EXPECT_EQ(items, QStringList({"FilePrint|Print Help|Ctrl+P", "EditUndo|&Undo|Ctrl+Z",
                                  "UntitledMenu1||", "EditCut|Cu&t|Ctrl+X", "EditCopy|&Copy|Ctrl+C",
                                  "EditPaste|&Paste|Ctrl+V", "EditClear|&Delete|",
                                  "UntitledMenu0||", "EditSelectAll|Select &All|Ctrl+A"}));
}

TEST_F(HelpWindowTest, SelectAllThenCopyGivesTheWholeGuide) {
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    // Clearing first means an old clipboard text cannot pass the check.
    QApplication::clipboard()->clear();
    choose(help, "EditSelectAll");
    choose(help, "EditCopy");
    QString expected = help::guideText();
    // Copying puts a newline on the clipboard for each return in the guide.
    expected.replace(QChar(u'\r'), QChar(u'\n'));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_TRUE(item(help, "EditCopy")->isEnabled());
    EXPECT_TRUE(item(help, "EditSelectAll")->isEnabled());
}

TEST_F(HelpWindowTest, TextCannotBeChanged) {
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    // Something is put on the clipboard so that a Paste would visibly change the text if it were
    // allowed.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QTextEdit* text = child<QTextEdit>(help, "TextArea1");
    QApplication::sendEvent(text, &typed);
    QKeyEvent erased(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(text, &erased);
    choose(help, "EditSelectAll");
    // With the whole text selected, each of these would remove or replace it in an editable area.
    for (const char* name : {"EditCut", "EditPaste", "EditClear", "EditUndo"})
        choose(help, name);
    EXPECT_EQ(text->document()->toRawText().replace(QChar::ParagraphSeparator, QChar(u'\r')),
              help::guideText());
}

TEST_F(HelpWindowTest, HiddenButtonReportsTheSelection) {
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    QPushButton* selection = child<QPushButton>(help, "PushButton1");
    QTextEdit* text = child<QTextEdit>(help, "TextArea1");
    // The first click comes before any selection, so it reports start 0 and length 0.
    selection->click();
    QTextCursor c = text->textCursor();
    c.setPosition(124);
    // Anchor at 124 and caret at 168 give a selection of 168 - 124 = 44 characters.
    c.setPosition(168, QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    selection->click();
    // Each click shows one message through the fixture's scripted dialogs, so two clicks give two
    // entries.
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_EQ(dialogs->shown[0].text, QStringLiteral("Start: 0 Length: 0"));
    EXPECT_EQ(dialogs->shown[1].text, QStringLiteral("Start: 124 Length: 44"));
    EXPECT_EQ(dialogs->shown[1].buttons, QList<platform::Button>{platform::Button::OK});
}

TEST_F(HelpWindowTest, PrintHelpItemPrintsAndKeepsTheWindow) {
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    // Cancelling keeps the test from writing a file; only the dialog being shown and the window
    // surviving are checked.
    printer->cancel = true;
    item(help, "FilePrint")->trigger();
    EXPECT_EQ(printer->shown, 1);
    EXPECT_EQ(HelpWindow::instance(), help);
    EXPECT_TRUE(help->isVisible());
}
