#include "dictionary/def_window.h"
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

const QString kNoWord = QStringLiteral("First, double-click a word to define!");
const QString kNotSingle = QStringLiteral("The dictionary can only be used with single words!");
const QString kEnterWord = QStringLiteral("First, enter a word to define!");

// Sends a key press as typing does: to the widget, passed up when ignored.
void press(QWidget* target, int key, const QString& text = {}) {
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
    for (const auto& c : cases) {
        const LookupWord got = prepareLookupWord(c.source);
        EXPECT_EQ(got.kind, c.kind) << c.source.toStdString();
        EXPECT_EQ(got.word, c.word) << c.source.toStdString();
    }
}

class DefineTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        DictionaryService::usePaths(dictfixtures::paths("folded"));
        openWindow();
        w->bookField()->setText(
            QStringLiteral("An apple a day, said the Bank.  \tWell-Being ran a\tb."));
        // As with a book loaded.
        child<QPushButton>(w, "Define")->setEnabled(true);
        w->readingView().setReadingPosition(3);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        DictionaryService::usePaths(DictionaryService::defaultPaths());
    }
    // Selects the first occurrence of part in the book and presses Define.
    void define(const QString& part) {
        const qsizetype at = w->bookField()->text().indexOf(part);
        ASSERT_GE(at, 0) << part.toStdString();
        w->bookField()->setSelection(int(at), int(part.size()));
        child<QPushButton>(w, "Define")->click();
    }
    QStringList messages() const {
        QStringList texts;
        for (const auto& m : dialogs->shown)
            texts.append(m.text);
        return texts;
    }
    static QString fixtureDefinition(const QString& word) {
        return DictionaryService::TextDefinition(word);
    }
};

TEST_F(DefineTest, RefusesNoSelectionSpacesAndTwoWords) {
    w->bookField()->setSelection(10, 0);
    child<QPushButton>(w, "Define")->click();
    define(QStringLiteral("  "));
    EXPECT_EQ(messages(), QStringList({kNoWord, kNoWord}));
    EXPECT_EQ(DefWindow::instance(), nullptr);
    EXPECT_EQ(w->bookField()->selLength(), 2); // a refused blank selection stays

    define(QStringLiteral("apple a"));
    EXPECT_EQ(messages().value(2), kNotSingle);
    EXPECT_EQ(w->bookField()->selStart(), 3);
    EXPECT_EQ(w->bookField()->selLength(), 0);
    EXPECT_EQ(DefWindow::instance(), nullptr);
    for (const auto& m : dialogs->shown)
        EXPECT_EQ(m.buttons, QList<platform::Button>{platform::Button::OK});
}

TEST_F(DefineTest, ShowsTheCleanedWordAndItsDefinitionInOneWindow) {
    define(QStringLiteral(" Bank."));
    DefWindow* window = DefWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("bank"));

    define(QStringLiteral(" apple "));
    EXPECT_EQ(DefWindow::instance(), window);
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("apple"));
    EXPECT_EQ(window->DefText->toPlainText(), fixtureDefinition(QStringLiteral("apple")));
    EXPECT_TRUE(window->DefText->toPlainText().contains(QStringLiteral("crisp whitish flesh")));
    EXPECT_TRUE(window->isVisible());

    define(QStringLiteral("Well-Being"));
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("well-being"));
    EXPECT_TRUE(window->DefText->toPlainText().contains(QStringLiteral("contented state")));

    define(QStringLiteral("ran"));
    EXPECT_TRUE(
        window->DefText->toPlainText().startsWith(QStringLiteral("\"ran\" is a form of \"run\".")));

    // Other white space stays in the word; nothing is known for it.
    define(QStringLiteral("a\tb"));
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("a\tb"));
    EXPECT_EQ(window->DefText->toPlainText(),
              QStringLiteral("No definition of \"a\tb\" was found."));
    EXPECT_TRUE(dialogs->shown.isEmpty());
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<DefWindow*>(top) ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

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
        if (DefWindow* open = DefWindow::instance()) open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        define(c.selection);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        DefWindow* window = DefWindow::instance();
        if (c.word.isEmpty()) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->EditField1->text(), c.word);
        if (c.definition.isEmpty()) {
            EXPECT_EQ(window->DefText->toPlainText(), none.arg(c.word));
        } else {
            const QString expected = fixtureDefinition(c.definition);
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_EQ(window->DefText->toPlainText(), expected);
        }
    }
}

TEST_F(DefineTest, TypingEmptiesTheDefinitionAndReturnLooksUpTheField) {
    define(QStringLiteral("apple"));
    DefWindow* window = DefWindow::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->DefText->toPlainText().isEmpty());
    window->EditField1->setFocus();
    window->EditField1->selectAll();
    press(window->EditField1, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(window->DefText->toPlainText(), QString());
    press(window->EditField1, Qt::Key_A, QStringLiteral("a"));
    press(window->EditField1, Qt::Key_N, QStringLiteral("n"));
    press(window->EditField1, Qt::Key_K, QStringLiteral("k"));
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("bank"));
    press(window->EditField1, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(window->DefText->toPlainText(), fixtureDefinition(QStringLiteral("bank")));
    EXPECT_TRUE(window->DefText->toPlainText().contains(QStringLiteral("sloping land")));
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(DefineTest, RefreshCleansTheFieldAndRefusesBlanksAndTwoWords) {
    define(QStringLiteral("apple"));
    DefWindow* window = DefWindow::instance();
    ASSERT_NE(window, nullptr);

    window->EditField1->setText(QStringLiteral("  Bank"));
    window->refresh();
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("bank"));
    EXPECT_EQ(window->DefText->toPlainText(), fixtureDefinition(QStringLiteral("bank")));

    // Refresh on the same word again keeps its definition.
    window->Refresh->click();
    EXPECT_EQ(window->DefText->toPlainText(), fixtureDefinition(QStringLiteral("bank")));
    EXPECT_TRUE(dialogs->shown.isEmpty());

    window->EditField1->setText(QStringLiteral("\"Xyzzy's\""));
    window->Refresh->click();
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("xyzzy"));
    EXPECT_EQ(window->DefText->toPlainText(),
              QStringLiteral("No definition of \"xyzzy\" was found."));
    EXPECT_TRUE(dialogs->shown.isEmpty());

    window->EditField1->setText(QStringLiteral("   "));
    window->refresh();
    EXPECT_EQ(messages(), QStringList({kEnterWord}));
    EXPECT_EQ(window->EditField1->text(), QStringLiteral("   "));

    window->EditField1->setText(QStringLiteral("bank"));
    window->refresh();
    window->EditField1->setText(QStringLiteral("river Bank"));
    window->DefText->setPlainText(QStringLiteral("left over"));
    window->refresh();
    EXPECT_EQ(messages().value(1), kNotSingle);
    EXPECT_EQ(window->EditField1->text(), QString());
    EXPECT_EQ(window->DefText->toPlainText(), QString());
    EXPECT_EQ(window->focusWidget(), window->EditField1);
}

TEST_F(DefineTest, ClosingPutsTheCaretAtTheReadingPlaceAndANewDefineStartsAfresh) {
    define(QStringLiteral("apple"));
    QPointer<DefWindow> window = DefWindow::instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), w) << "the window belongs to the main window";
    w->readingView().setReadingPosition(20);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(DefWindow::instance(), nullptr);
    EXPECT_EQ(w->bookField()->selStart(), 20);
    EXPECT_EQ(w->bookField()->selLength(), 0);

    define(QStringLiteral("Bank"));
    ASSERT_NE(DefWindow::instance(), nullptr);
    EXPECT_EQ(DefWindow::instance()->EditField1->text(), QStringLiteral("bank"));
}

TEST_F(DefineTest, TheWindowHasAnEditMenuOnlyAndAReadOnlyDefinition) {
    define(QStringLiteral("apple"));
    DefWindow* window = DefWindow::instance();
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
    EXPECT_TRUE(window->DefText->isReadOnly());
    EXPECT_TRUE(window->Refresh->isDefault());
    EXPECT_EQ(window->EditField1->geometry(), QRect(20, 20, 468, 30));
    EXPECT_EQ(window->DefText->geometry(), QRect(20, 70, 560, 310));
}

TEST_F(DefineTest, AMissingOrDamagedDictionaryIsReportedNotShownAsUnknown) {
    QTemporaryDir dir;
    DictionaryService::usePaths(
        {dir.filePath(QStringLiteral("wn.index")), dir.filePath(QStringLiteral("wn.dict.dz")), {}});
    define(QStringLiteral("apple"));
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(QStringLiteral("No dictionary is installed")));
    EXPECT_TRUE(dialogs->shown[0].text.contains(QStringLiteral("dict-wn")));
    EXPECT_EQ(DefWindow::instance(), nullptr);

    // A listed entry that lies outside the data file.
    QFile original(dictfixtures::index("folded"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray index = original.readAll();
    index.replace("\napple\tFN\t", "\napple\t/////\t");
    QFile bad(dir.filePath(QStringLiteral("bad.index")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(index);
    bad.close();
    DictionaryService::usePaths(
        {bad.fileName(), dictfixtures::data("folded"), dictfixtures::morphology()});
    define(QStringLiteral("Bank"));
    DefWindow* window = DefWindow::instance();
    ASSERT_NE(window, nullptr);
    window->EditField1->setText(QStringLiteral("apple"));
    window->refresh();
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(
        dialogs->shown[1].text.startsWith(QStringLiteral("The dictionary could not be read")));
    EXPECT_EQ(window->DefText->toPlainText(), QString());
}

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
        dialogs->shown.clear();
        DictionaryService::usePaths(c.paths);
        define(QStringLiteral("apple"));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The dictionary could not be read")))
            << messages()[0].toStdString();
        EXPECT_EQ(DefWindow::instance(), nullptr);
    }
}
