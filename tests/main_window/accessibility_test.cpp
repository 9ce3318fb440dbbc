// The program as a keyboard and screen-reader user meets it: where Tab goes,
// what the accessibility tree says about each control, and what the menu
// shortcuts do, pressed as real keys.
#include "app/app.h"
#include "book/qstring_print.h"
#include "book/wait_window.h"
#include "dictionary/definition_window.h"
#include "help/help_window.h"
#include "main_window/main_window.h"
#include "navigation/find_controller.h"
#include "navigation/reading_view.h"
#include "shelf/bookshelf_window.h"
#include "shelf/save_book_window.h"
#include "support/test_support.h"
#include "update/about_box.h"
#include "update/version_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <memory>

using testsupport::writeFile;

namespace {

// Three "whale"s, several paragraphs, a made book's two final line feeds.
const QString BookText = QStringLiteral(
    "Call me Ishmael. Some years ago, never mind how long precisely.\n\n"
    "There now is your insular city of the Manhattoes, belted round by wharves.\n\n"
    "The whale, the whale! Nothing will content them but the extremest limit of the land.\n\n"
    "It was the white whale that Ahab chased.\n\n");

// A book of many pages, long enough that the field counts its lines in the
// background and lays out only what it shows: paragraphs of two or three
// lines each, a blank line between them.
QString longBookText() {
    QString text;
    // The 2500 paragraphs make a book far longer than a screen, so openLongBookInTheMiddle can
    // scroll to a middle line it requires to be above 1000. The numbered prefix keeps each
    // paragraph's text distinct.
    for (int i = 1; i <= 2500; ++i)
        text +=
            QStringLiteral("Paragraph %1. It is a truth universally acknowledged, that a single "
                           "man in possession of a good fortune must be in want of a wife.\n\n")
                .arg(i);
    return text;
}

// A fresh cursor on the field's document, placed at offset with no selection. It is used where a
// cursor is needed only to ask the field where a position lies.
QTextCursor cursorAt(QPlainTextEdit* field, int offset) {
    QTextCursor c(field->document());
    c.setPosition(offset);
    return c;
}

// Where the field itself draws the character at offset, in screen
// coordinates: the place of its caret, which is one pixel wide.
QRect drawnAt(QPlainTextEdit* field, int offset) {
    // cursorRect answers in viewport coordinates, so the rectangle is mapped from the viewport and
    // not from the field, whose frame would shift it. The size is kept as is, so the width stays
    // the caret's and the height the line's.
    const QRect r = field->cursorRect(cursorAt(field, offset));
    return QRect(field->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// Showing alone does not give a window the keyboard. It is raised, made the application's active
// window and then waited for, so that the key clicks that follow reach it. A failure names the
// window by its objectName.
void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

// Returns "(none)" rather than an empty name when nothing has focus, so that a lost focus shows up
// plainly in the compared lists.
QString focusName() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}

// Starts at first and presses Tab (or Shift+Tab) steps times; the names of
// the controls the focus passes through, first included.
QStringList walk(QWidget* first, int steps, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The focus reason is Tab, as if the user had tabbed in. Each press goes to whichever widget
    // has focus at that moment, so the walk follows the focus itself. Two steps from A, for
    // example, give three names: A, then the next two controls.
    first->setFocus(Qt::TabFocusReason);
    QStringList names{focusName()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
        names << focusName();
    }
    return names;
}

// A thin wrapper over Qt's lookup. It can return null for an object that exposes no interface, and
// callers that go on to dereference it assert first.
QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// One row of an expected table: the control's objectName, the role the accessibility tree should
// report for it, and the name a screen reader should speak.
struct Exposed {
    const char* name;
    QAccessible::Role role;
    const char* accessibleName;
};

// Every control a screen reader can reach in window has a name: buttons,
// fields, lists, groups and menu items alike.
void expectNoNamelessControls(QWidget* window) {
    // The roles a user lands on or acts on. Plain text and other roles are left out, because they
    // can legitimately be empty or unnamed.
    const QList<QAccessible::Role> needName{
        QAccessible::Button,       QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::EditableText, QAccessible::ComboBox, QAccessible::List,
        QAccessible::ListItem,     QAccessible::Grouping, QAccessible::Dialog,
        QAccessible::Window,       QAccessible::MenuItem, QAccessible::SpinBox,
        QAccessible::Slider,       QAccessible::PageTab,  QAccessible::ProgressBar};
    // The lambda is stored in a std::function so that it can call itself for each child.
    std::function<void(QAccessibleInterface*, const QString&)> visit =
        [&](QAccessibleInterface* node, const QString& path) {
            // An invisible node is skipped together with its whole subtree, because a screen
            // reader does not reach it.
            if (!node || node->state().invisible) return;
            // The path joins each ancestor's objectName and its role in hexadecimal. A failure
            // therefore points at the exact node, even when several nodes share a name or have
            // none.
            const QString here = path + QLatin1Char('/') +
                                 (node->object() ? node->object()->objectName() : QString()) +
                                 QLatin1Char('[') + QString::number(node->role(), 16) +
                                 QLatin1Char(']');
            // Menu separators report the menu item role but carry no text. They are the one
            // exception to the naming rule.
            const bool separator = node->object() && qobject_cast<QAction*>(node->object()) &&
                                   static_cast<QAction*>(node->object())->isSeparator();
            if (needName.contains(node->role()) && !separator) {
                EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
                    << here.toStdString();
            }
            // The recursion goes depth first over every child the interface reports, starting at
            // the window passed in.
            for (int i = 0; i < node->childCount(); ++i)
                visit(node->child(i), here);
        };
    visit(accessible(window), QString());
}

// Builds on testsupport::MainWindowTest. Its w, home, surroundings, speech and dialogs members are
// used throughout: the window, its files, its system services, speech and dialog answers.
class AccessibilityTest : public testsupport::MainWindowTest {
protected:
    // A restored book at the designed window size, the window in front.
    void openBook() {
        // The preferences are written before the window opens, so the window reopens the book by
        // itself. The fixed window position and font size keep the layout, and so the Tab order
        // and the geometry, the same on every run.
        writeFile(home->preferences(),
                  QStringLiteral("#Window1Position 50,10,670,550\n#TextFontSize 12\n"
                                 "#CurrentBook Moby.txt\n"));
        writeFile(home->bookshelf() + QStringLiteral("/Moby.txt"), BookText);
        openWindow();
        activate(w);
    }

    // The long book, opened as the start-up reopens it, and scrolled to its
    // middle.
    void openLongBookInTheMiddle() {
        writeFile(home->preferences(),
                  QStringLiteral("#Window1Position 50,10,670,550\n#TextFontSize 12\n"
                                 "#CurrentBook Long.txt\n"));
        writeFile(home->bookshelf() + QStringLiteral("/Long.txt"), longBookText());
        // openWindow comes after both files are written, because it is the opening that reads the
        // preferences and the bookshelf.
        openWindow();
        activate(w);
        book_field::BookTextField* field = w->bookField();
        // The field's own line count is halved. The middle must be over a thousand lines from the
        // start, so that the geometry checks run far from the top of the book.
        const int middle = field->lineCount() / 2;
        ASSERT_GT(middle, 1000);
        field->setScrollPosition(middle);
        ASSERT_EQ(field->scrollPosition(), middle);
        // Lets layout and painting catch up with the scroll before any geometry is measured.
        QApplication::processEvents();
    }

    // Looks the action up by objectName anywhere under the main menu bar. The EXPECT is not fatal:
    // a missing item is reported and null is returned, and callers check for it.
    QAction* item(const char* name) {
        QAction* a =
            child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    // Presses keys as the user does, with the focus in the book field.
    void pressInBook(const QKeySequence& keys) {
        // The focus is put in the book field and checked, so each shortcut has to work from inside
        // the text. This is where a field could swallow the key.
        w->bookField()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w->bookField());
        // Only the first key combination of the sequence is sent. Every sequence used here is a
        // single chord.
        const QKeyCombination k = keys[0];
        QTest::keyClick(w->bookField(), k.key(), k.keyboardModifiers());
    }
};

TEST_F(AccessibilityTest, TabGoesDownEachColumnOfTheMainWindowFromLeftToRight) {
    // The book is opened first, because which buttons are enabled depends on an open book.
    openBook();
    const QStringList everyControl{"BookField", "GetBook",   "MakeBook",    "SelectBook",
                                   "Define",    "PageUp",    "PageDown",    "StartAtBeginning",
                                   "MySpeak",   "MyStop",    "Canvas1",     "FindString",
                                   "Find",      "FindAgain", "FindPrevious"};
    // Just opened, a book gives only the controls that make sense then.
    const QStringList bookOpen{"BookField", "GetBook",   "SelectBook",       "Define",
                               "PageUp",    "PageDown",  "StartAtBeginning", "MySpeak",
                               "Canvas1",   "FindString"};
    // Ten controls take ten presses and give eleven names. The last name must be BookField again,
    // which proves that Tab wraps around inside the window.
    EXPECT_EQ(walk(w->bookField(), int(bookOpen.size())), bookOpen + QStringList{"BookField"});

    // Make Book, Stop Reading and the three find buttons are grey just after opening. Enabling
    // them by hand checks where each one sits in the Tab order.
    for (QWidget* c : {static_cast<QWidget*>(child<QPushButton>(w, "MakeBook")),
                       static_cast<QWidget*>(child<QPushButton>(w, "MyStop")),
                       static_cast<QWidget*>(child<QPushButton>(w, "Find")),
                       static_cast<QWidget*>(child<QPushButton>(w, "FindAgain")),
                       static_cast<QWidget*>(child<QPushButton>(w, "FindPrevious"))})
        c->setEnabled(true);
    // Fifteen presses over the fifteen controls, again ending back on the book field.
    EXPECT_EQ(walk(w->bookField(), int(everyControl.size())),
              everyControl + QStringList{"BookField"});

    // Shift+Tab from the book field must visit the same fifteen controls in reverse. The list is
    // reversed so that FindPrevious comes first and BookField last, and BookField is then
    // prepended as the starting point.
    QStringList backwards = everyControl;
    std::reverse(backwards.begin(), backwards.end());
    backwards.prepend(QStringLiteral("BookField"));
    EXPECT_EQ(walk(w->bookField(), int(everyControl.size()), Qt::ShiftModifier), backwards);
}

// Each chain pairs a way of opening a small window with the names of its focusable controls in
// screen order.
TEST_F(AccessibilityTest, TabFollowsTheScreenInTheSmallerWindows) {
    openBook();
    struct Chain {
        std::function<QWidget*()> open;
        QStringList order; // from the first control; Tab after the last comes back to the first
    };
    const Chain chains[] = {
        {[this] { return static_cast<QWidget*>(DefinitionWindow::showWindow(w)); },
         {"EditField1", "Refresh", "DefText"}},
        // The help window's hidden button is never on the way.
        {[this] { return static_cast<QWidget*>(HelpWindow::showHelp(surroundings->system)); },
         {"TextArea1"}},
        {[this] { return static_cast<QWidget*>(AboutBox::showWindow(surroundings->system)); },
         {"PushButton1", "PushButton2"}},
        {[this] {
             return static_cast<QWidget*>(
                 VersionWindow::showWindow(w, surroundings->system, surroundings->updateServer));
         },
         {"PushButton1"}},
        {[this] {
             // The shelf is opened through its button, and a row is made current before the walk
             // starts.
             child<QPushButton>(w, "SelectBook")->click();
             BookshelfWindow* shelf = BookshelfWindow::current();
             child<QListWidget>(shelf, "MyBookNames")->setCurrentRow(0);
             return static_cast<QWidget*>(shelf);
         },
         {"MyBookNames", "SelectBook", "DeleteBook"}},
        {[this] { return static_cast<QWidget*>(SaveBookWindow::showFor(w)); },
         {"MyBookTitle", "SaveBook"}},
    };
    // Each window is opened, activated, walked and closed in turn, so that one window's focus does
    // not leak into the next.
    for (const Chain& c : chains) {
        QWidget* window = c.open();
        SCOPED_TRACE(window->objectName().toStdString());
        activate(window);
        auto* first = window->findChild<QWidget*>(c.order.first());
        ASSERT_NE(first, nullptr);
        // A walk of n steps over n controls must end on the first control again.
        EXPECT_EQ(walk(first, int(c.order.size())), c.order + QStringList{c.order.first()});
        window->close();
        // Closing may schedule the window's deletion. Flushing deferred deletes here destroys it
        // before the next chain opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Pressing Space on a focused button clicks it.
TEST_F(AccessibilityTest, ReadToMeHandsTheFocusToStopReadingAndBack) {
    openBook();
    child<QPushButton>(w, "MySpeak")->setFocus();
    QTest::keyClick(child<QPushButton>(w, "MySpeak"), Qt::Key_Space);
    // One entry in the speech record means reading actually started. The focus then has to move to
    // Stop, because Read to Me has just turned grey.
    ASSERT_EQ(speech->spoken.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MyStop"));
    QTest::keyClick(child<QPushButton>(w, "MyStop"), Qt::Key_Space);
    // Stopping greys Stop Reading, so the focus has to go back to Read to Me and not be lost.
    EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MySpeak"));
}

TEST_F(AccessibilityTest, AtTheEndOfTheBookTheFocusStaysInTheWindowInTheBook) {
    openBook();
    // Read from inside the last paragraph: that stretch is the last one.
    w->bookField()->setSelection(int(BookText.size()) - 10, 0);
    child<QPushButton>(w, "MySpeak")->setFocus();
    QTest::keyClick(child<QPushButton>(w, "MySpeak"), Qt::Key_Space);
    ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MyStop"));
    // Simulates the speech engine finishing. The window reacts asynchronously, so the test waits
    // up to two seconds for Stop Reading to grey.
    speech->end();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !child<QPushButton>(w, "MyStop")->isEnabled(); }, 2000));
    // Both reading buttons are grey now; the focus must not be lost with them.
    EXPECT_FALSE(child<QPushButton>(w, "MySpeak")->isEnabled());
    // With both reading buttons disabled, the book field is where the focus has to land.
    EXPECT_EQ(QApplication::focusWidget(), w->bookField());
}

TEST_F(AccessibilityTest, EveryControlOfTheMainWindowHasANameAndARole) {
    openBook();
    // Names and roles as a screen reader reports them. The two place entries carry the same label,
    // because the toggle area is named after its label.
    const Exposed table[] = {
        {"Window1", QAccessible::Window, "Moby"},
        {"BookField", QAccessible::EditableText, "Book text"},
        {"GetBook", QAccessible::Button, "Get Book"},
        {"MakeBook", QAccessible::Button, "Make Book"},
        {"SelectBook", QAccessible::Button, "Select Book"},
        {"Define", QAccessible::Button, "Define"},
        {"PageUp", QAccessible::Button, "Page Up"},
        {"PageDown", QAccessible::Button, "Page Down"},
        {"StartAtBeginning", QAccessible::Button, "Go to Page 1"},
        {"MySpeak", QAccessible::Button, "Read to Me"},
        {"MyStop", QAccessible::Button, "Stop Reading"},
        {"Canvas1", QAccessible::Button, "Remember Place"},
        {"BookMarkPlace", QAccessible::StaticText, "Remember Place"},
        {"StaticText1", QAccessible::StaticText, "Find Text:"},
        {"FindString", QAccessible::EditableText, "Find Text:"},
        {"Find", QAccessible::Button, "Find"},
        {"FindAgain", QAccessible::Button, "Next"},
        {"FindPrevious", QAccessible::Button, "Previous"},
        {"SearchGroupBox", QAccessible::Grouping, "Find"},
        {"PageGroupBox", QAccessible::Grouping, "Pages"},
        {"PlaceGroupBox", QAccessible::Grouping, "Place"},
        {"GroupBox2", QAccessible::Grouping, "Books"},
        {"GroupBox4", QAccessible::Grouping, "Reading aloud"},
    };
    for (const Exposed& e : table) {
        // findChild searches only children, so the main window itself is picked out by name.
        QObject* o = QLatin1String(e.name) == QLatin1String("Window1")
                         ? static_cast<QObject*>(w)
                         : w->findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(o, nullptr) << e.name;
        QAccessibleInterface* a = accessible(o);
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->role(), e.role) << e.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(e.accessibleName)) << e.name;
    }
    // After the listed controls, the whole tree is scanned, so an unlisted control cannot go
    // unnamed.
    expectNoNamelessControls(w);
}

// Screen magnifiers follow the caret and the text under review by where
// the field says each character is; mouse review asks which character lies
// under the pointer. Both must agree with what the field draws, in the middle
// of a long book as at its start.
TEST_F(AccessibilityTest, EachCharacterIsWhereTheBookFieldDrawsIt) {
    // Measures in the middle of the long book, where a field that lays out only what it shows is
    // most likely to misplace characters.
    openLongBookInTheMiddle();
    book_field::BookTextField* field = w->bookField();
    QWidget* view = field->viewport();
    // The user clicks into the text: the caret goes there.
    const QPoint clicked(view->width() / 3, view->height() / 2);
    // A click a third across and halfway down the viewport places the caret on a visible line.
    QTest::mouseClick(view, Qt::LeftButton, {}, clicked);
    const int caret = field->textCursor().position();
    // Checks that the click put the caret on the character the field itself finds under that
    // point.
    ASSERT_EQ(caret, field->cursorForPosition(clicked).position());

    QAccessibleTextInterface* text = accessible(field)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->cursorPosition(), caret);

    // The caret rectangle's height serves as the line height for stepping down the view row by
    // row.
    const int lineHeight = field->cursorRect(cursorAt(field, caret)).height();
    ASSERT_GT(lineHeight, 0);
    const auto under = [&](int x, int y) {
        return field->cursorForPosition(QPoint(x, y)).position();
    };
    // The start of the first line down the view (or up it) whose start
    // passes test, given the character there and the one before it.
    const auto lineWhere = [&](bool fromBottom, const std::function<bool(QChar, QChar)>& test) {
        // Visits row centres: from the top, y is lineHeight times row plus half a line; from the
        // bottom, the same counted up from the viewport's height. At x 0 each point gives the
        // start of that visual line.
        for (int row = 0; row < view->height() / lineHeight; ++row) {
            const int y = fromBottom ? view->height() - lineHeight * (row + 1) + lineHeight / 2
                                     : lineHeight * row + lineHeight / 2;
            const int at = under(0, y);
            // Two characters are taken around the line start, the one before it and the one at it.
            // Offset 0 or the end of the text gives fewer than two, and that row is skipped.
            const QString around = field->textBetween(at - 1, at + 1);
            if (around.size() == 2 && test(around[1], around[0])) return at;
        }
        // Zero is returned after recording the failure. That offset then also fails the later
        // check that every offset lies past the first quarter.
        ADD_FAILURE() << "no such line on screen";
        return 0;
    };
    // A letter right after a space starts a line the field wrapped inside a paragraph. A
    // paragraph's first line follows a line feed instead.
    const int wrapped = lineWhere(
        false, [](QChar c, QChar before) { return c.isLetterOrNumber() && before == u' '; });
    const struct {
        const char* where;
        int offset;
    } shown[] = {
        {"top line, first character", under(0, 0)},
        {"top line, a few characters in", under(0, 0) + 5},
        {"middle of the view", under(view->width() / 2, view->height() / 2)},
        {"start of a wrapped line", wrapped},
        {"space that ends the line above it", wrapped - 1},
        {"empty line between paragraphs",
         lineWhere(false, [](QChar c, QChar before) { return c == u'\n' && before == u'\n'; })},
        {"lowest line of text",
         lineWhere(true, [](QChar c, QChar) { return c.isLetterOrNumber(); }) + 2},
        {"caret", caret},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(testing::Message()
                     << c.where << ", '" << field->textBetween(c.offset, c.offset + 1).toStdString()
                     << "'");
        // Every sampled offset must lie beyond a quarter of the text, which proves the view really
        // is deep in the book and not at its start.
        ASSERT_GT(c.offset, field->textLength() / 4);
        const QRect expected = drawnAt(field, c.offset);
        // The character has to be on screen inside the field, or comparing its rectangle would
        // prove nothing.
        ASSERT_TRUE(field->rect().contains(field->mapFromGlobal(expected.center())));
        const QRect got = text->characterRect(c.offset);
        // Position and height may differ from the field's own by two pixels for rounding. The
        // width only has to be positive, because the caret rectangle is one pixel wide and is no
        // measure of a glyph.
        EXPECT_NEAR(got.x(), expected.x(), 2);
        EXPECT_NEAR(got.y(), expected.y(), 2);
        EXPECT_NEAR(got.height(), expected.height(), 2);
        EXPECT_GT(got.width(), 0);
        // The round trip: the point at the centre of a character's rectangle must map back to that
        // same offset.
        EXPECT_EQ(text->offsetAtPoint(got.center()), c.offset)
            << "at " << got.center().x() << "," << got.center().y();
    }

    // Next to each other on a line, the characters do not overlap, and the
    // one to the right starts where the one to the left ends.
    const int first = under(0, view->height() / 2);
    const QRect left = text->characterRect(first);
    const QRect right = text->characterRect(first + 1);
    EXPECT_EQ(right.y(), left.y());
    EXPECT_NEAR(right.x(), left.x() + left.width(), 1);

    // Points off the field have no character, over another control of the
    // window or beyond its edges.
    const QPoint off[] = {
        field->mapToGlobal(QPoint(-3, field->height() / 2)),
        field->mapToGlobal(QPoint(field->width() / 2, -3)),
        field->mapToGlobal(QPoint(field->width() / 2, field->height() + 3)),
        child<QPushButton>(w, "GetBook")
            ->mapToGlobal(child<QPushButton>(w, "GetBook")->rect().center()),
    };
    // Minus one is how the text interface says that no character lies there.
    for (const QPoint& p : off)
        EXPECT_EQ(text->offsetAtPoint(p), -1) << p.x() << "," << p.y();

    // The start of the book is thousands of lines above: it is not on the
    // screen, and is said to be nowhere rather than somewhere wrong. Asked
    // to show it, the field scrolls it into view.
    EXPECT_TRUE(text->characterRect(0).isEmpty()) << text->characterRect(0).y();
    // Asks the field to show the first nine characters. processEvents lets the scroll and the
    // layout happen before measuring.
    text->scrollToSubstring(0, 9);
    QApplication::processEvents();
    const QRect start = text->characterRect(0);
    EXPECT_FALSE(start.isEmpty());
    // The first character must now lie inside the viewport, in screen coordinates, and be found
    // again at its centre.
    EXPECT_TRUE(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(start.center()));
    EXPECT_EQ(text->offsetAtPoint(start.center()), 0);
}

// The field's own text interface keeps what a screen reader reads and
// does through it: the text, the caret as the keys move it, the selection,
// words and lines, and edits.
TEST_F(AccessibilityTest, ScreenReadersReadAndEditTheBookThroughTheField) {
    openBook();
    book_field::BookTextField* field = w->bookField();
    QAccessibleInterface* a = accessible(field);
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    const QAccessible::State state = a->state();
    EXPECT_TRUE(state.editable);
    EXPECT_TRUE(state.multiLine);
    EXPECT_TRUE(state.selectableText);
    EXPECT_FALSE(state.readOnly);
    // The value is the whole book, including its two final line feeds.
    EXPECT_EQ(a->text(QAccessible::Value), BookText);

    EXPECT_EQ(text->characterCount(), int(BookText.size()));
    // Offsets into the book text are also offsets into the field, because the field holds exactly
    // that text.
    const int ishmael = int(BookText.indexOf(QStringLiteral("Ishmael")));
    const int manhattoes = int(BookText.indexOf(QStringLiteral("Manhattoes")));
    // Across a paragraph break, which reads as a line feed.
    EXPECT_EQ(text->text(ishmael, manhattoes), BookText.mid(ishmael, manhattoes - ishmael));

    // The caret as the user moves it, and moved by the screen reader.
    field->setFocus();
    // Judging by the check after setCursorPosition, the field's setSelection takes a start and a
    // length, so a length of 0 places a bare caret. Two Right presses then give Ishmael's offset
    // plus 2.
    field->setSelection(ishmael, 0);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Right);
    EXPECT_EQ(text->cursorPosition(), ishmael + 2);
    // Moving the caret through the interface has to reach the field itself, as a start with zero
    // length.
    text->setCursorPosition(manhattoes);
    EXPECT_EQ(field->selStart(), manhattoes);
    EXPECT_EQ(field->selLength(), 0);

    // The selection, both ways.
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->selectionCount(), 0);
    // Two Shift+Right presses from Manhattoes select its first two characters. The interface
    // reports this as selection 0, from manhattoes to manhattoes + 2.
    QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, manhattoes);
    EXPECT_EQ(end, manhattoes + 2);
    // The end is exclusive: the span from ishmael to ishmael + 7 is the seven letters of the word.
    text->setSelection(0, ishmael, ishmael + 7);
    EXPECT_EQ(field->selText(), "Ishmael");
    text->removeSelection(0);
    EXPECT_EQ(field->selLength(), 0);
    EXPECT_EQ(text->selectionCount(), 0);

    // Words, and lines as the field wraps them.
    EXPECT_EQ(text->textAtOffset(ishmael + 3, QAccessible::WordBoundary, &start, &end), "Ishmael");
    EXPECT_EQ(start, ishmael);
    // The first line is the first visual line as the field wrapped it, so it need only be a prefix
    // of the text, starting at 0.
    const QString firstLine = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_TRUE(BookText.startsWith(firstLine)) << firstLine.toStdString();
    // The character after offset 0 is the second letter of the opening word, at offset 1.
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::CharBoundary, &start, &end), "a");
    EXPECT_EQ(start, 1);

    // The font is the one the book is shown in.
    const QString attributes = text->attributes(ishmael, &start, &end);
    // The attributes come as a string of name:value; pairs. The font size and family must be the
    // field's own.
    EXPECT_TRUE(attributes.contains(QStringLiteral("font-size:%1pt;").arg(field->textSize())))
        << attributes.toStdString();
    EXPECT_TRUE(
        attributes.contains(QStringLiteral("font-family:\"%1\";").arg(field->font().family())))
        << attributes.toStdString();
    // The run of attributes reported has to cover the queried offset.
    EXPECT_LE(start, ishmael);
    EXPECT_GT(end, ishmael);

    // Edits reach the book.
    QAccessibleEditableTextInterface* edit = a->editableTextInterface();
    ASSERT_NE(edit, nullptr);
    // Inserts the eleven characters "Chapter 1. " at the start.
    edit->insertText(0, QStringLiteral("Chapter 1. "));
    EXPECT_TRUE(field->text().startsWith("Chapter 1. Call me Ishmael."));
    // Offset 8 is the "1" (C-h-a-p-t-e-r plus a space occupy 0 to 7). Replacing it with "One"
    // makes the prefix "Chapter One. ", thirteen characters.
    edit->replaceText(8, 9, QStringLiteral("One"));
    EXPECT_TRUE(field->text().startsWith("Chapter One. Call me"));
    // Deleting offsets 0 to 13 removes exactly those thirteen characters and restores the book
    // unchanged.
    edit->deleteText(0, 13);
    EXPECT_EQ(field->text(), BookText);
}

// The window is named by its title, the book's; without a book the title bar
// shows the program's name, and a screen reader says it too.
TEST_F(AccessibilityTest, TheMainWindowIsNamedAfterItsBookOrElseTheProgram) {
    // No preferences are written, so no book is current at start and the title is empty. The
    // accessible name falls back to the program's name.
    writeFile(home->bookshelf() + QStringLiteral("/Moby.txt"), BookText);
    openWindow();
    activate(w);
    QAccessibleInterface* window = accessible(w);
    ASSERT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(window->text(QAccessible::Name), "Parlavox");

    // Choosing the first book on the shelf opens it. The window title and the spoken name both
    // become the book's name.
    child<QPushButton>(w, "SelectBook")->click();
    BookshelfWindow* shelf = BookshelfWindow::current();
    ASSERT_NE(shelf, nullptr);
    child<QListWidget>(shelf, "MyBookNames")->setCurrentRow(0);
    child<QPushButton>(shelf, "SelectBook")->click();
    ASSERT_EQ(w->windowTitle(), "Moby");
    EXPECT_EQ(window->text(QAccessible::Name), "Moby");

    // Get Book puts the book back on the shelf and leaves no title.
    dialogs->answers = {platform::Button::Cancel};
    child<QPushButton>(w, "GetBook")->click();
    ASSERT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(window->text(QAccessible::Name), "Parlavox");
}

TEST_F(AccessibilityTest, ThePlaceToggleIsAButtonNamedAfterItsLabel) {
    openBook();
    // The place toggle is a ClickArea, not a button widget. It still has to present itself as a
    // button with a press action.
    QAccessibleInterface* toggle = accessible(child<ClickArea>(w, "Canvas1"));
    ASSERT_EQ(toggle->role(), QAccessible::Button);
    QAccessibleActionInterface* actions = toggle->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // One press switches the label to Return to Place, coloured red. It also renames the menu
    // item, keeping its access key on P.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Return to Place");
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->textColor(), QColor(255, 0, 0));
    EXPECT_EQ(toggle->text(QAccessible::Name), "Return to Place");
    EXPECT_EQ(item("ReadingPlace")->text(), "Return to &Place");

    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Remember Place");
    EXPECT_EQ(toggle->text(QAccessible::Name), "Remember Place");
    EXPECT_EQ(item("ReadingPlace")->text(), "Remember &Place");

    // While reading aloud the place cannot be changed, from a screen reader
    // either.
    child<QGroupBox>(w, "PlaceGroupBox")->setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Remember Place");
}

TEST_F(AccessibilityTest, TheOtherWindowsAreNamedWindowsWithNamedControls) {
    openBook();
    struct Window {
        std::function<QWidget*()> open;
        QAccessible::Role role;
        const char* title;
        std::vector<Exposed> controls;
    };
    // Plain windows report the window role. The About, version and wait windows report the dialog
    // role.
    const Window windows[] = {
        {[this] { return static_cast<QWidget*>(DefinitionWindow::showWindow(w)); },
         QAccessible::Window,
         "Dictionary",
         {{"EditField1", QAccessible::EditableText, "Word"},
          {"Refresh", QAccessible::Button, "Refresh"},
          {"DefText", QAccessible::EditableText, "Definition"}}},
        {[this] { return static_cast<QWidget*>(HelpWindow::showHelp(surroundings->system)); },
         QAccessible::Window,
         "Help",
         {{"TextArea1", QAccessible::EditableText, "Help text"}}},
        {[this] { return static_cast<QWidget*>(AboutBox::showWindow(surroundings->system)); },
         QAccessible::Dialog,
         "About...",
         {{"StaticText1", QAccessible::StaticText, "Parlavox"},
          {"PushButton1", QAccessible::Button, "Email Author"},
          {"PushButton2", QAccessible::Button, "Visit Web Site"}}},
        {[this] {
             return static_cast<QWidget*>(
                 VersionWindow::showWindow(w, surroundings->system, surroundings->updateServer));
         },
         QAccessible::Dialog,
         "Self Test",
         {{"StaticText1", QAccessible::StaticText, "Version:"},
          {"PushButton1", QAccessible::Button, "Check for Updates"}}},
        // The countdown while a book is made: it has no title bar to read.
        {[this] { return static_cast<QWidget*>(WaitWindow::showWindow(w)); },
         QAccessible::Dialog,
         "Please wait",
         {{"StaticText2", QAccessible::StaticText, "Count Down:"}}},
    };
    // Each window is checked for role and name, then for its listed controls, and finally by the
    // whole-tree scan.
    for (const Window& win : windows) {
        QWidget* window = win.open();
        SCOPED_TRACE(win.title);
        QAccessibleInterface* a = accessible(window);
        EXPECT_EQ(a->role(), win.role);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(win.title));
        for (const Exposed& e : win.controls) {
            auto* c = window->findChild<QWidget*>(QString::fromLatin1(e.name));
            ASSERT_NE(c, nullptr) << e.name;
            EXPECT_EQ(accessible(c)->role(), e.role) << e.name;
            EXPECT_EQ(accessible(c)->text(QAccessible::Name), QString::fromLatin1(e.accessibleName))
                << e.name;
        }
        expectNoNamelessControls(window);
        window->close();
        // Deferred deletes are flushed so that the window is gone before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AccessibilityTest, TheHelpWindowsHiddenButtonIsForTheMouseOnly) {
    openBook();
    HelpWindow* help = HelpWindow::showHelp(surroundings->system);
    activate(help);
    QPushButton* selection = child<QPushButton>(help, "PushButton1");
    // NoFocus keeps the button out of the Tab chain, as in the help entry of the chains test
    // above.
    EXPECT_EQ(selection->focusPolicy(), Qt::NoFocus);
    // What it does stays: a click reports the selection.
    selection->click();
    ASSERT_FALSE(dialogs->shown.isEmpty());
    // A click still reports the help text's selection, which is empty just after opening.
    EXPECT_EQ(dialogs->shown.last().text, "Start: 0 Length: 0");
    help->close();
}

TEST_F(AccessibilityTest, FindTellsScreenReadersHowManyHitsThereAre) {
    openBook();
    // All five controls carry the same hit-count description, so a screen reader hears it wherever
    // the user is.
    const QList<QWidget*> described{
        child<QLineEdit>(w, "FindString"), child<QPushButton>(w, "Find"),
        child<QPushButton>(w, "FindAgain"), child<QPushButton>(w, "FindPrevious"), w->bookField()};
    auto expectDescription = [&](const QString& text) {
        for (QWidget* c : described)
            EXPECT_EQ(accessible(c)->text(QAccessible::Description), text)
                << c->objectName().toStdString();
    };
    // Before any search, the description is empty.
    expectDescription(QString());

    QTest::keyClicks(child<QLineEdit>(w, "FindString"), "whale");
    // Return in the search field starts a search. "whale" occurs three times in the book, so the
    // description reads 3 found, hit 1.
    QTest::keyClick(child<QLineEdit>(w, "FindString"), Qt::Key_Return);
    expectDescription("3 found, hit 1");
    // Next moves to the second hit, and Previous comes back to the first.
    child<QPushButton>(w, "FindAgain")->click();
    expectDescription("3 found, hit 2");
    child<QPushButton>(w, "FindPrevious")->click();
    expectDescription("3 found, hit 1");
    // A new search string: nothing is found yet.
    QTest::keyClick(child<QLineEdit>(w, "FindString"), Qt::Key_Backspace);
    expectDescription(QString());

    // No match gives "0 found" with no hit part, and the user is told in a dialog as well.
    child<QLineEdit>(w, "FindString")->setText("Ahab the captain");
    child<QPushButton>(w, "Find")->click();
    expectDescription("0 found");
    EXPECT_EQ(dialogs->shown.last().text, "Sorry, there is no match in the entire book.");

    // Large counts are grouped in thousands, as they are spoken.
    w->bookField()->setText(QStringLiteral("sea ").repeated(1234));
    child<QLineEdit>(w, "FindString")->setText("sea");
    child<QPushButton>(w, "Find")->click();
    expectDescription("1,234 found, hit 1");
}

TEST_F(AccessibilityTest, EachShortcutPressesItsControlFromInsideTheBook) {
    openBook();
    struct Shortcut {
        const char* item;
        const char* keys;
        QObject* control;
        const char* signal;
        std::function<void()> effect;
    };
    // The clipboard is emptied, so Make Book at the end of the table meets an empty clipboard and
    // says so.
    QGuiApplication::clipboard()->clear();
    // Longer than a page, so that paging has somewhere to go.
    w->bookField()->setText(BookText.repeated(30));
    // String-based signal signatures, as the QSignalSpy constructor used below takes them.
    auto clicked = SIGNAL(clicked());
    auto mouseDown = SIGNAL(mouseDown(int, int));
    w->bookField()->setSelection(60, 0);
    // Page Down should move the top line by exactly this step from the top.
    const int step = w->readingView().pageStep();
    ASSERT_GT(step, 0);
    const std::vector<Shortcut> table{
        {"ReadingPageDown", "Ctrl+PgDown", child<QPushButton>(w, "PageDown"), clicked,
         [&] { EXPECT_EQ(w->readingView().topLine(), step); }},
        {"ReadingPageUp", "Ctrl+PgUp", child<QPushButton>(w, "PageUp"), clicked,
         [&] { EXPECT_EQ(w->readingView().topLine(), 0); }},
        {"ReadingGoToPage1", "Ctrl+1", child<QPushButton>(w, "StartAtBeginning"), clicked,
         [&] { EXPECT_EQ(w->bookField()->selStart(), 0); }},
        {"ReadingGoToChapter", "Ctrl+G", nullptr, nullptr,
         [&] {
             // Ctrl+G has no control to spy on. Its effect is a chapter dialog, found under the
             // main window by name and then closed.
             auto* chapters = w->findChild<QDialog*>(QStringLiteral("ChapterWindow"));
             ASSERT_NE(chapters, nullptr);
             EXPECT_TRUE(chapters->isVisible());
             chapters->close();
         }},
        {"ReadingPlace", "Ctrl+B", child<ClickArea>(w, "Canvas1"), mouseDown,
         [&] { EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Return to Place"); }},
        {"ReadingPlace", "Ctrl+B", child<ClickArea>(w, "Canvas1"), mouseDown,
         [&] { EXPECT_EQ(child<ColorLabel>(w, "BookMarkPlace")->text(), "Remember Place"); }},
        {"BookFindText", "Ctrl+F", child<QLineEdit>(w, "FindString"), nullptr,
         [&] {
             EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(w, "FindString"));
             QTest::keyClicks(child<QLineEdit>(w, "FindString"), "whale");
             QTest::keyClick(child<QLineEdit>(w, "FindString"), Qt::Key_Return);
             EXPECT_EQ(w->findController().currentHit(), 1);
         }},
        {"BookFindNext", "F3", child<QPushButton>(w, "FindAgain"), clicked,
         [&] { EXPECT_EQ(w->findController().currentHit(), 2); }},
        {"BookFindPrevious", "Shift+F3", child<QPushButton>(w, "FindPrevious"), clicked,
         [&] { EXPECT_EQ(w->findController().currentHit(), 1); }},
        {"BookDefine", "Ctrl+Shift+D", child<QPushButton>(w, "Define"), clicked,
         [&] {
             // The hit "whale" is selected: it is looked up (or the missing
             // dictionary is reported).
             EXPECT_TRUE(DefinitionWindow::instance() != nullptr || !dialogs->shown.isEmpty());
         }},
        {"ReadingReadToMe", "Ctrl+R", child<QPushButton>(w, "MySpeak"), clicked,
         [&] {
             EXPECT_EQ(speech->spoken.size(), 1);
             EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MyStop"));
         }},
        {"ReadingStopReading", "Esc", child<QPushButton>(w, "MyStop"), clicked,
         [&] {
             EXPECT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
             EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
             EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "MySpeak"));
         }},
        {"BookSelectBook", "Ctrl+L", child<QPushButton>(w, "SelectBook"), clicked,
         [&] {
             ASSERT_NE(BookshelfWindow::current(), nullptr);
             BookshelfWindow::current()->close();
         }},
        {"BookGetBook", "Ctrl+N", child<QPushButton>(w, "GetBook"), clicked,
         [&] {
             ASSERT_FALSE(dialogs->shown.isEmpty());
             EXPECT_TRUE(dialogs->shown.last().text.startsWith("I will take you to a web site"));
             EXPECT_TRUE(child<QPushButton>(w, "MakeBook")->isEnabled());
         }},
        {"BookMakeBook", "Ctrl+M", child<QPushButton>(w, "MakeBook"), clicked,
         [&] {
             ASSERT_FALSE(dialogs->shown.isEmpty());
             EXPECT_TRUE(dialogs->shown.last().text.startsWith("First, load the clipboard"));
         }},
    };
    for (const Shortcut& s : table) {
        SCOPED_TRACE(s.keys);
        // Reactivating the main window is needed, because a previous row's effect may have left
        // another window in front.
        activate(w);
        QAction* a = item(s.item);
        ASSERT_NE(a, nullptr);
        // The key sequence has to be among the item's shortcuts, and the item has to be enabled,
        // before pressing proves anything.
        EXPECT_TRUE(a->shortcuts().contains(QKeySequence(QString::fromLatin1(s.keys))));
        ASSERT_TRUE(a->isEnabled());
        std::unique_ptr<QSignalSpy> spy;
        // Rows without a signal, Ctrl+G and Ctrl+F, have no spy.
        if (s.signal) spy = std::make_unique<QSignalSpy>(s.control, s.signal);
        // The book text is saved, so any key that leaks through as typing shows up as a changed
        // book.
        const QString book = w->bookField()->text();
        pressInBook(QKeySequence(QString::fromLatin1(s.keys)));
        // The key never reaches the text: the book stays as it was (Get Book
        // alone empties the field, for the book to come).
        if (QLatin1String(s.item) != QLatin1String("BookGetBook")) {
            EXPECT_EQ(w->bookField()->text(), book);
        }
        if (spy) {
            // Exactly one emission: the shortcut presses its control once, not twice and not zero
            // times.
            EXPECT_EQ(spy->count(), 1);
        }
        s.effect();
    }
}

TEST_F(AccessibilityTest, AShortcutForADisabledControlDoesNothing) {
    openBook();
    // Stop Reading is greyed while nothing is read.
    ASSERT_FALSE(child<QPushButton>(w, "MyStop")->isEnabled());
    // Stop Reading's menu item mirrors the button's disabled state.
    EXPECT_FALSE(item("ReadingStopReading")->isEnabled());
    // A group box greys its controls, and their items with them.
    child<QGroupBox>(w, "PageGroupBox")->setEnabled(false);
    EXPECT_FALSE(item("ReadingPageDown")->isEnabled());
    QSignalSpy spy(child<QPushButton>(w, "PageDown"), SIGNAL(clicked()));
    const int before = w->readingView().topLine();
    // With the item disabled, the shortcut must neither click the button nor move the view.
    pressInBook(QKeySequence(QStringLiteral("Ctrl+PgDown")));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(w->readingView().topLine(), before);
    // Re-enabling the group box has to bring the item back too.
    child<QGroupBox>(w, "PageGroupBox")->setEnabled(true);
    EXPECT_TRUE(item("ReadingPageDown")->isEnabled());
}

TEST_F(AccessibilityTest, NoCommandKeyIsOneTheBookFieldNeedsForEditingOrMoving) {
    openBook();
    // The keys the book field needs, gathered from Qt's standard bindings as the running platform
    // defines them.
    QList<QKeySequence> fieldKeys;
    for (auto k : {QKeySequence::Undo,
                   QKeySequence::Redo,
                   QKeySequence::Cut,
                   QKeySequence::Copy,
                   QKeySequence::Paste,
                   QKeySequence::Delete,
                   QKeySequence::SelectAll,
                   QKeySequence::Backspace,
                   QKeySequence::DeleteStartOfWord,
                   QKeySequence::DeleteEndOfWord,
                   QKeySequence::DeleteEndOfLine,
                   QKeySequence::DeleteCompleteLine,
                   QKeySequence::InsertParagraphSeparator,
                   QKeySequence::InsertLineSeparator,
                   QKeySequence::MoveToNextChar,
                   QKeySequence::MoveToPreviousChar,
                   QKeySequence::MoveToNextWord,
                   QKeySequence::MoveToPreviousWord,
                   QKeySequence::MoveToNextLine,
                   QKeySequence::MoveToPreviousLine,
                   QKeySequence::MoveToNextPage,
                   QKeySequence::MoveToPreviousPage,
                   QKeySequence::MoveToStartOfLine,
                   QKeySequence::MoveToEndOfLine,
                   QKeySequence::MoveToStartOfBlock,
                   QKeySequence::MoveToEndOfBlock,
                   QKeySequence::MoveToStartOfDocument,
                   QKeySequence::MoveToEndOfDocument,
                   QKeySequence::SelectNextChar,
                   QKeySequence::SelectPreviousChar,
                   QKeySequence::SelectNextWord,
                   QKeySequence::SelectPreviousWord,
                   QKeySequence::SelectNextLine,
                   QKeySequence::SelectPreviousLine,
                   QKeySequence::SelectNextPage,
                   QKeySequence::SelectPreviousPage,
                   QKeySequence::SelectStartOfLine,
                   QKeySequence::SelectEndOfLine,
                   QKeySequence::SelectStartOfBlock,
                   QKeySequence::SelectEndOfBlock,
                   QKeySequence::SelectStartOfDocument,
                   QKeySequence::SelectEndOfDocument,
                   QKeySequence::Deselect})
        fieldKeys += QKeySequence::keyBindings(k);
    // The platform running the test may have other editing keys than the
    // Linux desktops Parlavox is made for; theirs count as well.
    for (const char* k :
         {"Tab", "Shift+Tab", "Return", "Enter", "Space", "Shift+Space", "Ctrl+Up", "Ctrl+Down",
          "Ctrl+D", "Ctrl+E", "Ctrl+K", "Ctrl+U", "Ctrl+Shift+A", "Ctrl+Shift+Z", "Ctrl+Y",
          "Shift+Del", "Shift+Ins", "Ctrl+Ins", "Ctrl+Shift+Ins"})
        fieldKeys << QKeySequence(QString::fromLatin1(k));

    // Counts the shortcuts checked, so a menu bar with no shortcuts at all cannot pass unnoticed.
    int checked = 0;
    for (QAction* menu : child<QMenuBar>(w, "Win1MenuBar")->actions()) {
        // The Edit items are the field's own editing keys.
        if (menu->menu()->objectName() == QLatin1String("EditMenu")) continue;
        // Each shortcut of each item in the other menus must be absent from the field's keys.
        for (QAction* a : menu->menu()->actions())
            for (const QKeySequence& keys : a->shortcuts()) {
                ++checked;
                EXPECT_FALSE(fieldKeys.contains(keys))
                    << a->objectName().toStdString() << " " << keys.toString().toStdString();
            }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(AccessibilityTest, EveryMenuHasItsOwnAccessKeyAndF10OpensTheMenuBar) {
    openBook();
    struct Bar {
        std::function<QMainWindow*()> open;
        std::function<QMenuBar*(QMainWindow*)> bar;
    };
    // The three windows that have a menu bar.
    const Bar bars[] = {
        {[this] { return static_cast<QMainWindow*>(w); },
         [](QMainWindow* m) { return m->menuBar(); }},
        {[this] { return static_cast<QMainWindow*>(HelpWindow::showHelp(surroundings->system)); },
         [](QMainWindow* m) { return m->menuBar(); }},
        {[this] { return static_cast<QMainWindow*>(DefinitionWindow::showWindow(w)); },
         [](QMainWindow* m) { return m->menuBar(); }},
    };
    for (const Bar& b : bars) {
        QMainWindow* window = b.open();
        SCOPED_TRACE(window->objectName().toStdString());
        activate(window);
        QMenuBar* bar = b.bar(window);
        QList<QChar> keys;
        for (QAction* menu : bar->actions()) {
            const QString title = menu->text();
            // The access key is the character after the first ampersand in the menu title. A title
            // without one fails here.
            const qsizetype amp = title.indexOf(QLatin1Char('&'));
            ASSERT_TRUE(amp >= 0 && amp + 1 < title.size()) << title.toStdString();
            const QChar key = title.at(amp + 1).toLower();
            // A letter used twice in the same bar would fail, because Alt and that letter would
            // open only one of the menus.
            EXPECT_FALSE(keys.contains(key)) << title.toStdString();
            keys << key;

            // Alt and the access key open that menu.
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::AltModifier);
            EXPECT_TRUE(menu->menu()->isVisible()) << title.toStdString();
            // The menu is closed, the bar's active action is cleared and the window reactivated,
            // so the next Alt press starts from a closed bar.
            menu->menu()->close();
            bar->setActiveAction(nullptr);
            activate(window);
        }
        // F10 has to make the first menu active and open it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(bar->activeAction(), bar->actions().first());
        EXPECT_TRUE(bar->actions().first()->menu()->isVisible());
        bar->actions().first()->menu()->close();
        // The main window stays open for the next bar. The others are closed and then deleted.
        if (window != w) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The program as its start-up makes it, the application's own menu
// commands (Show Help, About..., Check Now) included, with a book open.
class SmallWindowsTest : public testsupport::ParlavoxTest {
protected:
    // Unlike the main-window fixture, this one starts the whole App. The main window comes from
    // the start-up, and the application's menu commands are wired in as start-up wires them.
    void SetUp() override {
        ParlavoxTest::SetUp();
        writeFile(home->preferences(),
                  QStringLiteral("#Window1Position 50,10,670,550\n#TextFontSize 12\n"
                                 "#CurrentBook Moby.txt\n"));
        writeFile(home->bookshelf() + QStringLiteral("/Moby.txt"), BookText);
        app = std::make_unique<App>();
        app->start();
        w = app->mainWindow();
        ASSERT_NE(w, nullptr);
        // The start-up must have reopened the book named in the preferences. The title shows that
        // it did.
        ASSERT_EQ(w->windowTitle(), "Moby");
        activate(w);
    }
    void TearDown() override {
        // The App is destroyed before the base class tears down, so its windows are gone before
        // the base fixture's cleanup runs.
        app.reset();
        ParlavoxTest::TearDown();
    }

    // Unlike the fixture above, a missing item returns null here without reporting a failure.
    QAction* item(const char* name) const {
        return child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Finds the window among visible top-level widgets by objectName. A hidden window of that name
    // does not count.
    static QWidget* shownWindow(const char* name) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(name) && window->isVisible()) return window;
        return nullptr;
    }

    std::unique_ptr<App> app;
    MainWindow* w = nullptr;
};

// Escape closes each small window, as the desktop's own small windows close,
// whether the window or one of its controls has the key; closing by Escape
// does what closing by the close box does.
TEST_F(SmallWindowsTest, EscapeClosesEachSmallWindowAsItsCloseBoxDoes) {
    // The first "whale" is selected for the dictionary and the save window.
    const int whale = int(BookText.indexOf(QStringLiteral("whale")));
    const struct {
        const char* name;
        std::function<void()> open;
        // What the window's closing does besides.
        std::function<void()> check;
    } windows[] = {
        {"DefWindow",
         [&] {
             // The five letters of "whale" are selected, and Define opens the dictionary window
             // for them.
             w->bookField()->setSelection(whale, 5);
             child<QPushButton>(w, "Define")->click();
         },
         [&] {
             // The word looked up is no longer selected in the book.
             EXPECT_EQ(w->bookField()->selLength(), 0);
             // After the dictionary closes, the caret sits at the reading position, with nothing
             // selected.
             EXPECT_EQ(w->bookField()->selStart(), w->readingView().readingPosition());
         }},
        {"Help", [&] { item("HelpShowHelp")->trigger(); },
         [] { EXPECT_EQ(HelpWindow::instance(), nullptr); }},
        {"AboutBox", [&] { item("HelpAboutBox")->trigger(); },
         [] { EXPECT_EQ(AboutBox::instance(), nullptr); }},
        {"selfTest", [&] { item("CheckforUpdateCheckNow")->trigger(); },
         [] { EXPECT_EQ(VersionWindow::instance(), nullptr); }},
        {"MyBookshelf",
         [&] {
             child<QPushButton>(w, "SelectBook")->click();
             ASSERT_NE(BookshelfWindow::current(), nullptr);
             child<QListWidget>(BookshelfWindow::current(), "MyBookNames")->setCurrentRow(0);
         },
         // Nothing was chosen: the book stays.
         [&] { EXPECT_EQ(w->windowTitle(), "Moby"); }},
        {"SaveFile",
         [&] {
             // Make Book is enabled by hand, so the save window can be opened for a book being
             // made.
             child<QPushButton>(w, "MakeBook")->setEnabled(true);
             w->bookField()->setSelection(whale, 0);
             child<QPushButton>(w, "SaveBook")->click();
         },
         [&] {
             // Closing the save window ends the making of a book and goes to
             // the start of the book.
             EXPECT_FALSE(child<QPushButton>(w, "MakeBook")->isEnabled());
             EXPECT_TRUE(child<QPushButton>(w, "MySpeak")->isEnabled());
             EXPECT_EQ(w->bookField()->selStart(), 0);
             EXPECT_EQ(w->focusWidget(), w->bookField());
         }},
    };
    // The first pass presses Escape on the window itself. The second pass presses it on the
    // control that has the window's focus.
    for (const bool onControl : {false, true}) {
        for (const auto& c : windows) {
            SCOPED_TRACE(testing::Message() << c.name << (onControl ? " (its control)" : ""));
            c.open();
            // A QPointer becomes null when the window is deleted. That is how the destruction is
            // checked after the flush.
            QPointer<QWidget> window = shownWindow(c.name);
            ASSERT_TRUE(window) << "the command opened no window";
            activate(window);
            QWidget* target = onControl ? window->focusWidget() : window.data();
            ASSERT_NE(target, nullptr);
            if (onControl) {
                // On the second pass, the target must be a control, not the window itself.
                ASSERT_NE(target, window.data());
            }
            // Cleared so that any dialog shown by the closing is caught.
            dialogs->shown.clear();
            QTest::keyClick(target, Qt::Key_Escape);
            // The window may already be gone by now, hence the null check before asking whether it
            // is visible.
            EXPECT_FALSE(window && window->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(window) << "closed, the window is not destroyed";
            // Closing by Escape, like closing by the close box, must not bring up a dialog.
            EXPECT_TRUE(dialogs->shown.isEmpty());
            c.check();
            EXPECT_TRUE(w->isVisible());
            // The main window is activated again, so the next window opens from it in front.
            activate(w);
        }
    }
}

} // namespace
