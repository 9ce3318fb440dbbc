/*
 * Tests the Define path from the reading text to the dictionary window. The first test covers
 * prepareLookupWord alone. DefineTest opens a main window, points its dictionary at the "folded"
 * fixture files, fills the book field with sample text and enables Define. Each test then selects
 * text, clicks Define and checks three things: the boxes recorded in dialogs->shown, the
 * definition window's word field, and its definition text. Expected definitions come from a
 * separate DictionaryService over the same fixture, so comparisons follow the fixture data rather
 * than copied text.
 */
#include "dictionary/definition_window.h"
#include "dictionary/lookup_word.h"
#include "dictionary_fixtures.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using dictionary::DictionaryService;

namespace {

// The exact texts of the refusal boxes; tests compare recorded dialog text with these for
// equality, so any change of wording in the window code has to be made here too.
const QString kNoWord = QStringLiteral("First, double-click a word to define!");
const QString kNotSingle = QStringLiteral("The dictionary can only be used with single words!");
const QString kEnterWord = QStringLiteral("First, enter a word to define!");

// The definition window's controls, found by their names as screen readers
// find them.
QLineEdit* wordField(const QWidget* window) {
    return child<QLineEdit>(window, "EditField1");
}
QPushButton* refreshButton(const QWidget* window) {
    return child<QPushButton>(window, "Refresh");
}
QPlainTextEdit* definitionText(const QWidget* window) {
    return child<QPlainTextEdit>(window, "DefText");
}

// Sends a key press as typing does: to the widget, passed up when ignored.
void press(QWidget* target, int key, const QString& text = {}) {
    // sendEvent delivers each event at once, so whatever the key does (text inserted, definition
    // emptied, a look-up on Return) has happened by the time press returns, without running the
    // event loop. The text argument is what a line edit inserts; an empty text gives a key with no
    // character.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

} // namespace

TEST(LookupWordPreparation, LowersTrimsSpacesAndTellsSingleWords) {
    using Kind = LookupWord::Kind;
    const struct {
        QString source;
        Kind kind;
        QString word;
    } cases[] = {
        {QStringLiteral("Apple"), Kind::Single, QStringLiteral("apple")},
        {QStringLiteral("  apple   "), Kind::Single, QStringLiteral("apple")},
        {QStringLiteral("Well-Being"), Kind::Single, QStringLiteral("well-being")},
        {QString(), Kind::Missing, QString()},
        {QStringLiteral("    "), Kind::Missing, QString()},
        {QStringLiteral("two words"), Kind::NotSingle, QStringLiteral("two words")},
        {QStringLiteral("  Two  Words "), Kind::NotSingle, QStringLiteral("two  words")},
        // Only the space character is trimmed and tested.
        {QStringLiteral("a\tb"), Kind::Single, QStringLiteral("a\tb")},
        {QStringLiteral(" word\n"), Kind::Single, QStringLiteral("word\n")},
        {QStringLiteral("\tword"), Kind::Single, QStringLiteral("\tword")},
        {QStringLiteral("no\u00a0break"), Kind::Single, QStringLiteral("no\u00a0break")},
        {QStringLiteral("\u00c9CLAIR"), Kind::Single, QStringLiteral("\u00e9clair")},
        // Punctuation around the word and a trailing possessive go; what is
        // inside the word stays.
        {QStringLiteral("Alice,"), Kind::Single, QStringLiteral("alice")},
        {QStringLiteral("ran."), Kind::Single, QStringLiteral("ran")},
        {QStringLiteral("Alice's"), Kind::Single, QStringLiteral("alice")},
        {QStringLiteral("Alice\u2019s"), Kind::Single, QStringLiteral("alice")},
        {QStringLiteral(" \u201cAlice\u2019s,\u201d "), Kind::Single, QStringLiteral("alice")},
        {QStringLiteral("(_Books_)"), Kind::Single, QStringLiteral("books")},
        {QStringLiteral("dogs'"), Kind::Single, QStringLiteral("dogs")},
        {QStringLiteral("o'clock;"), Kind::Single, QStringLiteral("o'clock")},
        {QStringLiteral("--well-being--"), Kind::Single, QStringLiteral("well-being")},
        {QStringLiteral("apple ,"), Kind::Single, QStringLiteral("apple")},
        {QStringLiteral("'s"), Kind::Single, QStringLiteral("s")},
        {QStringLiteral("..."), Kind::Missing, QString()},
        {QStringLiteral(" \"\" "), Kind::Missing, QString()},
        {QStringLiteral("Alice's cat."), Kind::NotSingle, QStringLiteral("alice's cat")},
    };
    // Streaming the source text into each expectation names the failing row in the output.
    for (const auto& c : cases) {
        const LookupWord got = prepareLookupWord(c.source);
        EXPECT_EQ(got.kind, c.kind) << c.source.toStdString();
        EXPECT_EQ(got.word, c.word) << c.source.toStdString();
    }
}

class DefineTest : public testsupport::MainWindowTest {
protected:
    // Order matters: the window must exist before its dictionary and book field are touched. The
    // fixture paths keep look-ups off any installed dictionary. The book text holds two spaces, a
    // tab and "a\tb" for the blank and white-space cases. Reading position 3 is where the caret is
    // expected after a refused two-word selection.
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow();
        w->dictionary().usePaths(dictfixtures::paths("folded"));
        w->bookField()->setText(
            QStringLiteral("An apple a day, said the Bank.  \tWell-Being ran a\tb."));
        // As with a book loaded.
        child<QPushButton>(w, "Define")->setEnabled(true);
        w->readingView().setReadingPosition(3);
    }
    // Selects the first occurrence of part in the book and presses Define.
    void define(const QString& part) {
        // An ASSERT in a void helper returns only from define itself; the test still fails, but
        // the caller carries on.
        const qsizetype at = w->bookField()->text().indexOf(part);
        ASSERT_GE(at, 0) << part.toStdString();
        w->bookField()->setSelection(int(at), int(part.size()));
        child<QPushButton>(w, "Define")->click();
    }
    // Collects the text of every recorded box in the order shown, so tests can pick one by
    // position with value(i).
    QStringList messages() const {
        QStringList texts;
        for (const auto& m : dialogs->shown)
            texts.append(m.text);
        return texts;
    }
    // A fresh service on the same fixture for each call, so the expected text does not depend on
    // the state of the window's own service.
    static QString fixtureDefinition(const QString& word) {
        DictionaryService fixture(dictfixtures::paths("folded"));
        return fixture.textDefinition(word);
    }
};

// A zero-length selection at offset 10 and the two-space selection both give kNoWord and no
// window. The blank selection is left selected (length 2). A two-word selection instead gives
// kNotSingle and moves the caret to reading position 3 with nothing selected. Every box recorded
// offers only an OK button.
TEST_F(DefineTest, RefusesNoSelectionSpacesAndTwoWords) {
    w->bookField()->setSelection(10, 0);
    child<QPushButton>(w, "Define")->click();
    define(QStringLiteral("  "));
    EXPECT_EQ(messages(), QStringList({kNoWord, kNoWord}));
    EXPECT_EQ(DefinitionWindow::instance(), nullptr);
    EXPECT_EQ(w->bookField()->selLength(), 2); // a refused blank selection stays

    define(QStringLiteral("apple a"));
    EXPECT_EQ(messages().value(2), kNotSingle);
    EXPECT_EQ(w->bookField()->selStart(), 3);
    EXPECT_EQ(w->bookField()->selLength(), 0);
    EXPECT_EQ(DefinitionWindow::instance(), nullptr);
    for (const auto& m : dialogs->shown)
        EXPECT_EQ(m.buttons, QList<platform::Button>{platform::Button::OK});
}

// Successive Define presses reuse one DefinitionWindow and show the cleaned word each time. "ran"
// gets the base-form note. "a\tb" keeps its tab and gets the not-found sentence in the definition
// text, not in a box.
TEST_F(DefineTest, ShowsTheCleanedWordAndItsDefinitionInOneWindow) {
    define(QStringLiteral(" Bank."));
    DefinitionWindow* window = DefinitionWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("bank"));

    define(QStringLiteral(" apple "));
    EXPECT_EQ(DefinitionWindow::instance(), window);
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("apple"));
    EXPECT_EQ(definitionText(window)->toPlainText(), fixtureDefinition(QStringLiteral("apple")));
    EXPECT_TRUE(
        definitionText(window)->toPlainText().contains(QStringLiteral("crisp whitish flesh")));
    EXPECT_TRUE(window->isVisible());

    define(QStringLiteral("Well-Being"));
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("well-being"));
    EXPECT_TRUE(definitionText(window)->toPlainText().contains(QStringLiteral("contented state")));

    define(QStringLiteral("ran"));
    EXPECT_TRUE(definitionText(window)->toPlainText().startsWith(
        QStringLiteral("\"ran\" is a form of \"run\".")));

    // Other white space stays in the word; nothing is known for it.
    define(QStringLiteral("a\tb"));
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("a\tb"));
    EXPECT_EQ(definitionText(window)->toPlainText(),
              QStringLiteral("No definition of \"a\tb\" was found."));
    EXPECT_TRUE(dialogs->shown.isEmpty());
    int windows = 0;
    // Counting top-level DefinitionWindows catches a second window even when instance() still
    // returns the first one.
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<DefinitionWindow*>(top) ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

// The new book text holds selections of the kind a double-click produces: quotes, commas,
// possessives with both apostrophes, brackets, underscores and dashes around the word. In the
// table, an empty word means no window is expected. An empty definition means the not-found
// sentence is expected for the shown word.
TEST_F(DefineTest, SelectionsAsADoubleClickMakesThemAreCleanedBeforeTheLookUp) {
    w->bookField()->setText(
        QStringLiteral("\u201cApple,\u201d said the Bank's clerk (Ran.) at two o'clock; "
                       "_Books_ for the child\u2019s well-being--xyzzy! ... The Bank's clerk."));
    const QString none = QStringLiteral("No definition of \"%1\" was found.");
    const struct {
        QString selection;
        QString word;       // shown in the window; empty: no window
        QString definition; // the dictionary's text for this word, or none
        QString message;    // the box shown instead, if any
    } cases[] = {
        {QStringLiteral("\u201cApple,\u201d"),
         QStringLiteral("apple"),
         QStringLiteral("apple"),
         {}},
        {QStringLiteral("Bank's"), QStringLiteral("bank"), QStringLiteral("bank"), {}},
        {QStringLiteral("(Ran.)"), QStringLiteral("ran"), QStringLiteral("ran"), {}},
        {QStringLiteral("o'clock;"), QStringLiteral("o'clock"), QStringLiteral("o'clock"), {}},
        {QStringLiteral("_Books_"), QStringLiteral("books"), QStringLiteral("books"), {}},
        {QStringLiteral("child\u2019s"), QStringLiteral("child"), QStringLiteral("child"), {}},
        {QStringLiteral("well-being--"),
         QStringLiteral("well-being"),
         QStringLiteral("well-being"),
         {}},
        {QStringLiteral("xyzzy!"), QStringLiteral("xyzzy"), {}, {}},
        {QStringLiteral("clerk (Ran.)"), {}, {}, kNotSingle},
        {QStringLiteral("..."), {}, {}, kNoWord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        dialogs->shown.clear();
        // The window deletes itself after closing, as the QPointer check in a later test shows.
        // Flushing DeferredDelete therefore destroys it, and instance() is null again, so each row
        // starts with no window.
        if (DefinitionWindow* open = DefinitionWindow::instance()) open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        define(c.selection);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        DefinitionWindow* window = DefinitionWindow::instance();
        if (c.word.isEmpty()) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(wordField(window)->text(), c.word);
        if (c.definition.isEmpty()) {
            EXPECT_EQ(definitionText(window)->toPlainText(), none.arg(c.word));
        } else {
            const QString expected = fixtureDefinition(c.definition);
            // Guards against the comparison passing because both texts are empty when the fixture
            // lacks the word.
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_EQ(definitionText(window)->toPlainText(), expected);
        }
    }
}

// Select-all followed by typing "b" replaces the field's text, and that first edit already empties
// the definition. Return then looks up what was typed, "bank", without any box.
TEST_F(DefineTest, TypingEmptiesTheDefinitionAndReturnLooksUpTheField) {
    define(QStringLiteral("apple"));
    DefinitionWindow* window = DefinitionWindow::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(definitionText(window)->toPlainText().isEmpty());
    wordField(window)->setFocus();
    wordField(window)->selectAll();
    press(wordField(window), Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(definitionText(window)->toPlainText(), QString());
    press(wordField(window), Qt::Key_A, QStringLiteral("a"));
    press(wordField(window), Qt::Key_N, QStringLiteral("n"));
    press(wordField(window), Qt::Key_K, QStringLiteral("k"));
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("bank"));
    press(wordField(window), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(definitionText(window)->toPlainText(), fixtureDefinition(QStringLiteral("bank")));
    EXPECT_TRUE(definitionText(window)->toPlainText().contains(QStringLiteral("sloping land")));
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// Refresh cleans the field the same way Define cleans a selection ("  Bank" becomes "bank",
// "\"Xyzzy's\"" becomes "xyzzy"). An unknown word gets the not-found sentence rather than a box. A
// blank field gives kEnterWord and stays as typed. Two words give kNotSingle, empty both the field
// and the definition, and put focus on the field.
TEST_F(DefineTest, RefreshCleansTheFieldAndRefusesBlanksAndTwoWords) {
    define(QStringLiteral("apple"));
    DefinitionWindow* window = DefinitionWindow::instance();
    ASSERT_NE(window, nullptr);

    wordField(window)->setText(QStringLiteral("  Bank"));
    refreshButton(window)->click();
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("bank"));
    EXPECT_EQ(definitionText(window)->toPlainText(), fixtureDefinition(QStringLiteral("bank")));

    // Refresh on the same word again keeps its definition.
    refreshButton(window)->click();
    EXPECT_EQ(definitionText(window)->toPlainText(), fixtureDefinition(QStringLiteral("bank")));
    EXPECT_TRUE(dialogs->shown.isEmpty());

    wordField(window)->setText(QStringLiteral("\"Xyzzy's\""));
    refreshButton(window)->click();
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("xyzzy"));
    EXPECT_EQ(definitionText(window)->toPlainText(),
              QStringLiteral("No definition of \"xyzzy\" was found."));
    EXPECT_TRUE(dialogs->shown.isEmpty());

    wordField(window)->setText(QStringLiteral("   "));
    refreshButton(window)->click();
    EXPECT_EQ(messages(), QStringList({kEnterWord}));
    EXPECT_EQ(wordField(window)->text(), QStringLiteral("   "));

    // Looking up "bank" first, then planting "left over", shows the two-word refusal clears text
    // that was already there. The refusal is the second box, after kEnterWord.
    wordField(window)->setText(QStringLiteral("bank"));
    refreshButton(window)->click();
    wordField(window)->setText(QStringLiteral("river Bank"));
    definitionText(window)->setPlainText(QStringLiteral("left over"));
    refreshButton(window)->click();
    EXPECT_EQ(messages().value(1), kNotSingle);
    EXPECT_EQ(wordField(window)->text(), QString());
    EXPECT_EQ(definitionText(window)->toPlainText(), QString());
    EXPECT_EQ(window->focusWidget(), wordField(window));
}

// A QPointer is used because the window is deleted on close; the raw pointer would dangle. The
// reading position is changed to 20 before closing, so the caret check shows that closing reads
// the current position rather than one saved earlier.
TEST_F(DefineTest, ClosingPutsTheCaretAtTheReadingPlaceAndANewDefineStartsAfresh) {
    define(QStringLiteral("apple"));
    QPointer<DefinitionWindow> window = DefinitionWindow::instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), w) << "the window belongs to the main window";
    w->readingView().setReadingPosition(20);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(DefinitionWindow::instance(), nullptr);
    EXPECT_EQ(w->bookField()->selStart(), 20);
    EXPECT_EQ(w->bookField()->selLength(), 0);

    define(QStringLiteral("Bank"));
    ASSERT_NE(DefinitionWindow::instance(), nullptr);
    EXPECT_EQ(wordField(DefinitionWindow::instance())->text(), QStringLiteral("bank"));
}

// Checks the window's fixed layout. Equal minimum and maximum sizes and no minimise or maximise
// hints make it a single fixed size with a 600 by 400 central area. There is one menu, whose
// non-separator actions, by object name, are the six Edit items in this order. The definition is
// read-only, Refresh is the default button, and both widget geometries are exact.
TEST_F(DefineTest, TheWindowHasAnEditMenuOnlyAndAReadOnlyDefinition) {
    define(QStringLiteral("apple"));
    DefinitionWindow* window = DefinitionWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dictionary"));
    EXPECT_EQ(window->centralWidget()->size(), QSize(600, 400));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    QStringList items;
    for (QAction* a : menus[0]->menu()->actions())
        if (!a->isSeparator()) items.append(a->objectName());
    EXPECT_EQ(items, QStringList({"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear",
                                  "EditSelectAll"}));
    EXPECT_TRUE(definitionText(window)->isReadOnly());
    EXPECT_TRUE(refreshButton(window)->isDefault());
    EXPECT_EQ(wordField(window)->geometry(), QRect(20, 20, 468, 30));
    EXPECT_EQ(definitionText(window)->geometry(), QRect(20, 70, 560, 310));
}

// An empty temporary directory means neither file exists. This gives the "No dictionary is
// installed" box naming the dict-wn package, and no window.
TEST_F(DefineTest, AMissingOrDamagedDictionaryIsReportedNotShownAsUnknown) {
    QTemporaryDir dir;
    w->dictionary().usePaths(
        {dir.filePath(QStringLiteral("wn.index")), dir.filePath(QStringLiteral("wn.dict.dz")), {}});
    define(QStringLiteral("apple"));
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(QStringLiteral("No dictionary is installed")));
    EXPECT_TRUE(dialogs->shown[0].text.contains(QStringLiteral("dict-wn")));
    EXPECT_EQ(DefinitionWindow::instance(), nullptr);

    // A listed entry that lies outside the data file.
    QFile original(dictfixtures::index("folded"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray index = original.readAll();
    // The apple line's offset field becomes "/////": five digits of 63, that is 64^5 - 1 =
    // 1073741823, far past the end of the data file. "Bank" still opens the window. Refreshing to
    // "apple" then gives a second box, "could not be read", and leaves the definition empty rather
    // than saying the word is unknown.
    index.replace("\napple\tFN\t", "\napple\t/////\t");
    QFile bad(dir.filePath(QStringLiteral("bad.index")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(index);
    bad.close();
    w->dictionary().usePaths(
        {bad.fileName(), dictfixtures::data("folded"), dictfixtures::morphology()});
    define(QStringLiteral("Bank"));
    DefinitionWindow* window = DefinitionWindow::instance();
    ASSERT_NE(window, nullptr);
    wordField(window)->setText(QStringLiteral("apple"));
    refreshButton(window)->click();
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(
        dialogs->shown[1].text.startsWith(QStringLiteral("The dictionary could not be read")));
    EXPECT_EQ(definitionText(window)->toPlainText(), QString());
}

// Runs the damaged fixture sets through the full window. Each must give exactly one "could not be
// read" box and open no window.
TEST_F(DefineTest, DamagedDictionaryFilesAreReportedAsSuch) {
    const QString dir = dictfixtures::dir() + QLatin1Char('/');
    const struct {
        const char* what;
        dictionary::DictionaryPaths paths;
    } cases[] = {
        {"a chunk that inflates short",
         {dictfixtures::index("folded"), dir + QStringLiteral("shortchunk.dict.dz"),
          dictfixtures::morphology()}},
        {"an entry longer than any definition",
         {dir + QStringLiteral("huge.index"), dir + QStringLiteral("huge.dict.dz"),
          dictfixtures::morphology()}},
        {"an index that is garbage",
         {dir + QStringLiteral("garbage.index"), dictfixtures::data("folded"),
          dictfixtures::morphology()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing per row makes the size check count only the current row's box.
        dialogs->shown.clear();
        w->dictionary().usePaths(c.paths);
        define(QStringLiteral("apple"));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The dictionary could not be read")))
            << messages()[0].toStdString();
        EXPECT_EQ(DefinitionWindow::instance(), nullptr);
    }
}
