#include "book_field/book_field.h"
#include "main_window/main_window.h"
#include "spelling/spell_checker.h"
#include "spelling/spell_highlighter.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <array>

namespace {

const QString SmallBook =
    QStringLiteral("I saw teh cat and the dog.\n\nYou will recieve what you receive.\n");

// Every word of the field the spelling underline is drawn under.
QStringList underlinedWords(book_field::BookTextField& field) {
    QStringList words;
    for (QTextBlock b = field.document()->firstBlock(); b.isValid(); b = b.next())
        for (const spelling::WordSpan& w : field.spelling()->underlines(b))
            words << b.text().mid(w.start, w.length);
    return words;
}

// Whether any clearly red pixel is drawn just under a piece of the text.
bool redUnder(QPlainTextEdit& field, int position, int length) {
    QTextCursor c(field.document());
    c.setPosition(position);
    const QRect from = field.cursorRect(c);
    c.setPosition(position + length);
    const QRect to = field.cursorRect(c);
    const QImage shot = field.viewport()->grab().toImage();
    const QRect band(from.left(), from.top() + from.height() / 2, to.left() - from.left(),
                     from.height());
    for (int y = band.top(); y <= band.bottom() + 2; ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            if (!shot.valid(x, y)) continue;
            const QColor px = shot.pixelColor(x, y);
            // The wavy line is thin and smoothed: reddish, not pure red.
            if (px.red() - px.green() > 60 && px.red() - px.blue() > 60) return true;
        }
    return false;
}

// A right click on a piece of the text, as the user makes it; answers the
// context menu that opens, or nullptr.
QMenu* rightClickOn(QPlainTextEdit& field, int position) {
    QTextCursor c(field.document());
    c.setPosition(position + 1);
    // Through the window, as the desktop delivers it, so that the press
    // becomes a context-menu request.
    const QPoint at = field.viewport()->mapTo(field.window(), field.cursorRect(c).center());
    QTest::mouseClick(field.window()->windowHandle(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* item(QMenu* menu, const QString& name, const QString& text = QString()) {
    for (QAction* a : menu->actions())
        if (a->objectName() == name && (text.isEmpty() || a->text() == text)) return a;
    return nullptr;
}

// Lets the field paint and then check what it painted.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void closeMenus() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();
}

// Enchant keeps the personal word list in its configuration folder; every
// test gets a private one, so the user's own list is never touched.
class SpellingTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(config.isValid());
        qputenv("ENCHANT_CONFIG_DIR", config.path().toUtf8());
        useLanguages({QStringLiteral("en_US")});
        ASSERT_TRUE(surroundings->spellChecker->available())
            << "no en_US dictionary: the test command installs hunspell-en-us";
    }
    void TearDown() override {
        closeMenus();
        field.reset();
        qunsetenv("ENCHANT_CONFIG_DIR");
        MainWindowTest::TearDown();
    }
    void useLanguages(const QStringList& languages) {
        surroundings->spellChecker = std::make_shared<spelling::SpellChecker>(languages);
    }
    book_field::BookTextField& showField(const QString& text) {
        field = std::make_unique<book_field::BookTextField>();
        field->spelling()->setChecker(surroundings->spellChecker);
        field->resize(630, 366);
        field->setText(text);
        field->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(field.get()));
        settle();
        return *field;
    }
    MainWindow& showWindow(const QString& text) {
        openWindow();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->bookField()->setText(text);
        settle();
        return *w;
    }
    QTemporaryDir config;
    std::unique_ptr<book_field::BookTextField> field;
};

TEST(SpellingWords, WordsWorthChecking) {
    struct Case {
        const char* text;
        QStringList words;
    } cases[] = {
        {"teh recieve", {"teh", "recieve"}},
        {"don't it\u2019s", {"don't", "it\u2019s"}},
        {"'quoted' _italic_ end.", {"quoted", "italic", "end"}},
        {"2nd 10th a I XIV NASA", {}},
        {"see http://www.gutenberg.org or www.gutenberg.org or me@example.org now",
         {"see", "or", "or", "now"}},
        {"Natásha well-known", {"Natásha", "well", "known"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QStringList words;
        for (const spelling::WordSpan& w : spelling::wordsToCheck(text))
            words << text.mid(w.start, w.length);
        EXPECT_EQ(words, c.words) << c.text;
    }
}

TEST(SpellingLanguages, UserLocaleThenEnglish) {
    using L = QStringList;
    EXPECT_EQ(spelling::SpellChecker::languagesFor(QLocale(QStringLiteral("de_DE"))),
              (L{"de_DE", "de", "en_US", "en"}));
    EXPECT_EQ(spelling::SpellChecker::languagesFor(QLocale(QStringLiteral("en_US"))),
              (L{"en_US", "en"}));
    EXPECT_EQ(spelling::SpellChecker::languagesFor(QLocale::c()), (L{"en_US", "en"}));
}

TEST_F(SpellingTest, CheckerSuggestsAddsAndIgnoresInItsOwnFolder) {
    auto checker = surroundings->spellChecker;
    EXPECT_EQ(checker->language(), "en_US");
    EXPECT_FALSE(checker->check(u"teh"));
    EXPECT_TRUE(checker->check(u"the"));
    EXPECT_TRUE(checker->check(u"don\u2019t"));
    EXPECT_TRUE(checker->suggest(u"recieve").contains("receive"));
    EXPECT_LE(checker->suggest(u"teh", 3).size(), 3);

    // Answers remembered before a word list changes are not kept after.
    EXPECT_FALSE(checker->check(u"Parlavox"));
    EXPECT_FALSE(checker->check(u"PARLAVOX"));
    EXPECT_FALSE(checker->check(u"Bezukhov"));
    checker->addToPersonal(u"Parlavox");
    checker->ignoreForThisRun(u"Bezukhov");
    EXPECT_TRUE(checker->check(u"Parlavox"));
    EXPECT_TRUE(checker->check(u"PARLAVOX"));
    EXPECT_TRUE(checker->check(u"Bezukhov"));
    // A later run: the added word is remembered, the ignored one is not.
    spelling::SpellChecker later({QStringLiteral("en_US")});
    EXPECT_TRUE(later.check(u"Parlavox"));
    EXPECT_FALSE(later.check(u"Bezukhov"));
    QFile list(config.path() + "/en_US.dic");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly))
        << "the personal list belongs in the private folder";
    EXPECT_TRUE(list.readAll().contains("Parlavox"));
}

TEST_F(SpellingTest, RememberedAnswersAreTheDictionarys) {
    // Thousands of short words, right and wrong, alike in their first
    // letters: asked twice of one checker, the second answer comes from what
    // it remembers and must be what a checker asked once says.
    QStringList words;
    for (char a = 'a'; a <= 'h'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            for (char c = 'a'; c <= 'z'; ++c)
                words << QString::fromLatin1(std::array{a, b, c});
    auto remembering = surroundings->spellChecker;
    spelling::SpellChecker fresh({QStringLiteral("en_US")});
    for (const QString& w : words)
        remembering->check(w);
    int right = 0;
    for (const QString& w : words) {
        const bool answer = fresh.check(w);
        right += answer;
        ASSERT_EQ(remembering->check(w), answer) << w.toStdString();
    }
    // Both kinds of answer were remembered.
    EXPECT_GT(right, 100);
    EXPECT_LT(right, words.size() - 100);
}

TEST_F(SpellingTest, UnderlinesExactlyTheMisspeltWordsOnScreen) {
    book_field::BookTextField& f = showField(SmallBook);
    const int undoSteps = f.document()->availableUndoSteps();
    EXPECT_EQ(underlinedWords(f), (QStringList{"teh", "recieve"}));
    EXPECT_TRUE(redUnder(f, SmallBook.indexOf("teh"), 3));
    EXPECT_TRUE(redUnder(f, SmallBook.indexOf("recieve"), 7));
    EXPECT_FALSE(redUnder(f, SmallBook.indexOf("the"), 3));
    EXPECT_FALSE(redUnder(f, SmallBook.indexOf("receive"), 7));
    // A display format only: the text, the undo history and the saved state
    // are what they were.
    EXPECT_EQ(f.text(), SmallBook);
    EXPECT_EQ(f.document()->availableUndoSteps(), undoSteps);
    EXPECT_FALSE(f.document()->isModified());
}

// Each underline is drawn under its word exactly where the layout puts the
// word, on plain lines and on lines with tabs, marks, right-to-left text or
// typographic punctuation, and stays there when the field is narrowed, its
// font grows or its text is edited.
TEST_F(SpellingTest, UnderlinesSitWhereTheLayoutPutsTheWords) {
    const QString book = QStringLiteral(
        "Plain teh words, and recieve them all, in a paragraph long enough to wrap over "
        "several lines, so that wrngly spelt words land on more than one line of it: "
        "teh end, recieve, wrld.\n"
        "\tTabbed teh\tand recieve\n"
        "\u201CQuoted teh\u201D \u2014 recieve\u2026 Nat\u00E1sha teh\n"
        "Cafe\u0301 teh with a mark\n"
        "\u05E9\u05DC\u05D5\u05DD teh recieve \u05E9\u05DC\u05D5\u05DD\n"
        "\u05E9\u05DC\u05D5\u05DD, then a right-to-left paragraph goes on in Latin letters "
        "long enough for its later lines to hold nothing else: teh, recieve, wrld.\n"
        "Trailing teh recieve           \n"
        "A word longer than a line: "
        "Wrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrong"
        "wrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrongwrong teh\n");
    book_field::BookTextField& f = showField(book);
    const auto expectInPlace = [&f](const char* when) {
        int words = 0;
        for (QTextBlock b = f.document()->firstBlock(); b.isValid(); b = b.next()) {
            ASSERT_TRUE(f.spelling()->isChecked(b)) << when << ": " << b.text().toStdString();
            // The strokes cover the misspelt words, and only them.
            QList<spelling::WordSpan> covered;
            for (const auto& s : f.spelling()->strokes(b)) {
                const QTextLine line = b.layout()->lineAt(s.line);
                ASSERT_TRUE(line.isValid());
                EXPECT_GE(s.start, line.textStart());
                EXPECT_LE(s.end, line.textStart() + line.textLength());
                const std::string word = b.text().mid(s.start, s.end - s.start).toStdString();
                EXPECT_DOUBLE_EQ(s.x1, line.cursorToX(s.start)) << when << ": " << word;
                EXPECT_DOUBLE_EQ(s.x2, line.cursorToX(s.end)) << when << ": " << word;
                if (!covered.isEmpty() && covered.last().start + covered.last().length == s.start)
                    covered.last().length += s.end - s.start;
                else
                    covered.append({s.start, s.end - s.start});
            }
            EXPECT_EQ(covered, f.spelling()->underlines(b))
                << when << ": " << b.text().toStdString();
            words += int(covered.size());
        }
        EXPECT_GE(words, 14) << when;
    };
    expectInPlace("as opened");
    // The long word really is wrapped over several lines.
    const QTextBlock last = f.document()->lastBlock().previous();
    EXPECT_GE(f.spelling()->strokes(last).size(), 3);

    f.resize(410, 500);
    settle();
    expectInPlace("narrower");
    f.setTextSize(f.textSize() + 5);
    settle();
    expectInPlace("larger font");
    f.setSelection(0);
    f.setFocus();
    QTest::keyClicks(&f, "Mmm, ");
    settle();
    expectInPlace("edited");
}

TEST_F(SpellingTest, NothingIsCheckedBeforeItIsShown) {
    book_field::BookTextField hidden;
    hidden.resize(630, 366);
    hidden.setText(SmallBook);
    settle();
    EXPECT_EQ(hidden.spelling()->paragraphsChecked(), 0);
    EXPECT_TRUE(underlinedWords(hidden).isEmpty());
}

TEST_F(SpellingTest, SuggestionReplacesTheWordAsOneUndoableEdit) {
    book_field::BookTextField& f = showField(SmallBook);
    QMenu* menu = rightClickOn(f, SmallBook.indexOf("recieve"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> suggestions =
        menu->findChildren<QAction*>(QStringLiteral("SpellingSuggestion"));
    EXPECT_GE(suggestions.size(), 1);
    EXPECT_LE(suggestions.size(), 5);
    ASSERT_NE(item(menu, "SpellingAddToDictionary", "Add to Dictionary"), nullptr);
    ASSERT_NE(item(menu, "SpellingIgnoreAll", "Ignore All"), nullptr);
    // The usual editing commands are still there, below.
    const QList<QAction*> all = menu->actions();
    EXPECT_TRUE(
        std::any_of(all.begin(), all.end(), [](QAction* a) { return a->text().contains("Copy"); }));
    QAction* receive = item(menu, "SpellingSuggestion", "receive");
    ASSERT_NE(receive, nullptr);
    receive->trigger();
    closeMenus();

    QString fixed = SmallBook;
    fixed.replace("recieve", "receive");
    EXPECT_EQ(f.text(), fixed);
    EXPECT_EQ(underlinedWords(f), QStringList{"teh"});
    f.undo();
    EXPECT_EQ(f.text(), SmallBook);
    EXPECT_EQ(underlinedWords(f), (QStringList{"teh", "recieve"}));
}

TEST_F(SpellingTest, CorrectWordsGetTheUsualMenuOnly) {
    book_field::BookTextField& f = showField(SmallBook);
    QMenu* menu = rightClickOn(f, SmallBook.indexOf("the"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(item(menu, "SpellingAddToDictionary"), nullptr);
    EXPECT_EQ(item(menu, "SpellingSuggestion"), nullptr);
}

TEST_F(SpellingTest, AddToDictionaryAndIgnoreAllClearTheUnderlineEverywhere) {
    const QString book = QStringLiteral(
        "I saw teh cat.\n\nYou will recieve it.\n\nAnd teh dog will recieve it too.\n");
    book_field::BookTextField& f = showField(book);
    const int secondTeh = int(book.lastIndexOf("teh"));
    const int secondRecieve = int(book.lastIndexOf("recieve"));
    ASSERT_EQ(underlinedWords(f), (QStringList{"teh", "recieve", "teh", "recieve"}));
    ASSERT_TRUE(redUnder(f, secondTeh, 3));

    QMenu* menu = rightClickOn(f, int(book.indexOf("teh")));
    ASSERT_NE(menu, nullptr);
    item(menu, "SpellingAddToDictionary")->trigger();
    closeMenus();
    settle();
    // Gone from every paragraph on screen, not only the one clicked, and
    // from the screen itself.
    EXPECT_EQ(underlinedWords(f), (QStringList{"recieve", "recieve"}));
    EXPECT_FALSE(redUnder(f, secondTeh, 3));
    EXPECT_TRUE(redUnder(f, secondRecieve, 7));

    menu = rightClickOn(f, int(book.indexOf("recieve")));
    ASSERT_NE(menu, nullptr);
    item(menu, "SpellingIgnoreAll")->trigger();
    closeMenus();
    settle();
    EXPECT_TRUE(underlinedWords(f).isEmpty());
    EXPECT_FALSE(redUnder(f, secondRecieve, 7));
    EXPECT_EQ(f.text(), book);

    // Added for good, in the private list; ignored for this run only.
    spelling::SpellChecker later({QStringLiteral("en_US")});
    EXPECT_TRUE(later.check(u"teh"));
    EXPECT_FALSE(later.check(u"recieve"));
}

TEST_F(SpellingTest, EditsAreCheckedAgainAsTheUserTypes) {
    book_field::BookTextField& f = showField(SmallBook);
    f.setFocus();
    // Mend "teh" by hand.
    f.setSelection(int(SmallBook.indexOf("teh")), 3);
    QTest::keyClicks(&f, "the");
    EXPECT_EQ(underlinedWords(f), QStringList{"recieve"});
    // A new misspelling in a paragraph already checked.
    f.setSelection(int(f.text().indexOf("dog")) + 3);
    QTest::keyClicks(&f, " and wrld");
    EXPECT_EQ(underlinedWords(f), (QStringList{"wrld", "recieve"}));
    // A new paragraph gets its check when it is painted.
    f.setSelection(f.textLength());
    QTest::keyClick(&f, Qt::Key_Return);
    QTest::keyClicks(&f, "Sincerly");
    settle();
    EXPECT_EQ(underlinedWords(f), (QStringList{"wrld", "recieve", "Sincerly"}));
}

TEST_F(SpellingTest, CheckSpellingToggleInTheEditMenu) {
    showWindow(SmallBook);
    EXPECT_EQ(underlinedWords(*w->bookField()), (QStringList{"teh", "recieve"}));
    auto* toggle =
        child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>(QStringLiteral("EditCheckSpelling"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "Check Spelling");
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(child<QMenuBar>(w, "Win1MenuBar")
                  ->findChild<QAction*>(QStringLiteral("EditNoSpellingDictionary")),
              nullptr);

    toggle->trigger();
    settle();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(underlinedWords(*w->bookField()).isEmpty());
    QMenu* menu = rightClickOn(*w->bookField(), SmallBook.indexOf("teh"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(item(menu, "SpellingIgnoreAll"), nullptr);
    closeMenus();

    toggle->trigger();
    settle();
    EXPECT_EQ(underlinedWords(*w->bookField()), (QStringList{"teh", "recieve"}));
    EXPECT_EQ(w->bookField()->text(), SmallBook);
}

TEST_F(SpellingTest, WithoutADictionaryNothingIsMarkedAndNothingAsked) {
    useLanguages({QStringLiteral("xx_NOWHERE")});
    EXPECT_EQ(surroundings->spellChecker->language(), "none");
    EXPECT_TRUE(surroundings->spellChecker->check(u"teh"));
    showWindow(SmallBook);
    EXPECT_TRUE(underlinedWords(*w->bookField()).isEmpty());
    EXPECT_EQ(w->bookField()->spelling()->paragraphsChecked(), 0);
    EXPECT_TRUE(dialogs->shown.isEmpty());

    EXPECT_EQ(
        child<QMenuBar>(w, "Win1MenuBar")->findChild<QAction*>(QStringLiteral("EditCheckSpelling")),
        nullptr);
    auto* note = child<QMenuBar>(w, "Win1MenuBar")
                     ->findChild<QAction*>(QStringLiteral("EditNoSpellingDictionary"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No spelling dictionary installed");
    EXPECT_FALSE(note->isEnabled());
    QMenu* menu = rightClickOn(*w->bookField(), SmallBook.indexOf("teh"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(item(menu, "SpellingIgnoreAll"), nullptr);
}

TEST_F(SpellingTest, ALongBookDeepInChecksOnlyWhatIsShown) {
    PV_REQUIRE_CORPUS(path, "pg2600-war-and-peace.txt");
    const QString book = testsupport::readFile(path);
    book_field::BookTextField& f = showField(QString());
    const int emptyBook = f.spelling()->paragraphsChecked();
    f.setText(book);
    const int deepLine = f.lineNumberOf(int(book.size()) * 3 / 4);
    f.setScrollPosition(deepLine);
    settle();
    const int top = f.scrollPosition();
    EXPECT_EQ(top, deepLine) << "checking must not move the view";

    // The paragraphs with a pixel on screen.
    const auto shownNow = [&f] {
        const QTextBlock first = f.cursorForPosition(QPoint(0, 0)).block();
        const QTextBlock last = f.cursorForPosition(QPoint(0, f.viewport()->height() - 1)).block();
        return std::pair(first, last.blockNumber() - first.blockNumber() + 1);
    };
    const auto [first, shown] = shownNow();
    const QTextBlock last = f.document()->findBlockByNumber(first.blockNumber() + shown - 1);
    EXPECT_TRUE(f.spelling()->isChecked(first));
    EXPECT_TRUE(f.spelling()->isChecked(last));
    EXPECT_FALSE(f.spelling()->isChecked(last.next()));
    EXPECT_EQ(f.spelling()->paragraphsChecked() - emptyBook, shown);
    EXPECT_FALSE(f.spelling()->isChecked(f.document()->firstBlock()));
    EXPECT_FALSE(f.spelling()->isChecked(f.document()->lastBlock()));
    // A page this long is checked beside the drawing of its text; what was
    // found is what the checker says of each word.
    int misspelt = 0;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
        const QString text = b.text();
        QList<spelling::WordSpan> expected;
        for (const spelling::WordSpan& w : spelling::wordsToCheck(text))
            if (!surroundings->spellChecker->check(text.mid(w.start, w.length))) expected << w;
        EXPECT_EQ(f.spelling()->underlines(b), expected) << text.toStdString();
        misspelt += int(expected.size());
    }
    EXPECT_GT(misspelt, 0) << "a page of the book with no name the dictionary lacks";
    const auto underlinesShown = [&] {
        QList<QList<spelling::WordSpan>> all;
        for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber();
             b = b.next())
            all << f.spelling()->underlines(b);
        return all;
    };
    const auto found = underlinesShown();

    // Shown again once every word's answer is remembered, the page is
    // checked from those answers, with the same result.
    f.spelling()->setEnabled(false);
    f.spelling()->setEnabled(true);
    settle();
    EXPECT_TRUE(f.spelling()->isChecked(first));
    EXPECT_EQ(underlinesShown(), found);

    // Paging on checks the next page, and only that.
    int before = f.spelling()->paragraphsChecked();
    f.setScrollPosition(top + 20 * shown);
    settle();
    EXPECT_EQ(f.spelling()->paragraphsChecked() - before, shownNow().second);

    // A line on: the paragraphs already on screen are not checked again.
    before = f.spelling()->paragraphsChecked();
    f.setScrollPosition(f.scrollPosition() + 1);
    settle();
    EXPECT_LE(f.spelling()->paragraphsChecked() - before, 1);
}

} // namespace
