/*
 * Shows the single dictionary window, where the user types a word and reads its definition, and
 * holds the lookup step that the main window's define command also uses. defineOrExplain turns the
 * dictionary's answer into text to show, or reports the dictionary's error. showWindow finds the
 * open window or creates one. lookUpWord runs from the Refresh button and from Return: it checks
 * the word in the field, then fills in the definition. Editing the word field empties the
 * definition through a signal, so any code that writes both must write the field first.
 */
#include "dictionary/definition_window.h"

#include "dictionary/dictionary_service.h"
#include "dictionary/lookup_word.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/accessibility.h"
#include "platform/dialogs.h"
#include "platform/single_window.h"
#include "spelling/edit_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Starts from the application font; a points value of 0 or less keeps that font's size, so
// systemFont(0, true) is the application font made bold.
QFont systemFont(int points, bool bold) {
    QFont font = QApplication::font();
    if (points > 0) font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

std::optional<QString> defineOrExplain(dictionary::DictionaryService& service, const QString& word,
                                       platform::Dialogs& dialogs) {
    // Failure is judged by lastError after the call, not by the returned text, so an unreadable
    // dictionary is never mistaken for a word with no definition.
    QString definition = service.textDefinition(word, 0, 0);
    const QString error = service.lastError();
    if (!error.isEmpty()) {
        dialogs.msgBox(error);
        return std::nullopt;
    }
    // An empty window would look like a failure; say what happened.
    if (definition.isEmpty()) return noDefinitionText(word);
    return definition;
}

DefinitionWindow* DefinitionWindow::instance() {
    return platform::findWindow<DefinitionWindow>();
}

DefinitionWindow* DefinitionWindow::showWindow(MainWindow* mainWindow) {
    // The lambda captures mainWindow, so a window built here belongs to that main window.
    return platform::showSingle(instance(),
                                [mainWindow] { return new DefinitionWindow(mainWindow); });
}

// A window of its own that belongs to the main window: it closes with it and
// does not keep the program running after the main window has gone.
DefinitionWindow::DefinitionWindow(MainWindow* mainWindow)
    : QMainWindow(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("DefWindow"));
    // Closing deletes the window, so no word or definition is kept from one opening to the next.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dictionary"));
    spelling::addEditMenu(menuBar());
    platform::openMenuBarWithF10(menuBar());
    createControls();
    // The menu bar's own height is added so that the whole 600 by 400 content area fits beneath
    // it.
    setFixedSize(600, 400 + menuBar()->sizeHint().height());
}

DefinitionWindow::~DefinitionWindow() = default;

void DefinitionWindow::createControls() {
    auto* content = new QWidget(this);
    content->setFixedSize(600, 400);
    setCentralWidget(content);

    wordField_ = new QLineEdit(content);
    wordField_->setObjectName(QStringLiteral("EditField1"));
    wordField_->setGeometry(20, 20, 468, 30);
    wordField_->setFont(systemFont(18, true));
    wordField_->setAccessibleName(QStringLiteral("Word"));

    refreshButton_ = new QPushButton(QStringLiteral("Refresh"), content);
    refreshButton_->setObjectName(QStringLiteral("Refresh"));
    refreshButton_->setGeometry(500, 25, 80, 20);
    refreshButton_->setFont(systemFont(0, true));
    // As the default button it answers Return; keyPressEvent also sends Return to lookUpWord
    // wherever the focus is.
    refreshButton_->setDefault(true);

    definitionText_ = new QPlainTextEdit(content);
    definitionText_->setObjectName(QStringLiteral("DefText"));
    definitionText_->setGeometry(20, 70, 560, 310);
    definitionText_->setReadOnly(true);
    definitionText_->setAccessibleName(QStringLiteral("Definition"));
    // Read-only, yet a keyboard user can move through it and select.
    definitionText_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
    definitionText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    definitionText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    definitionText_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    definitionText_->setFont(systemFont(16, false));
    // The selection is not shown while another window is active.
    QPalette palette = definitionText_->palette();
    // The inactive highlight takes the inactive base colour and the highlighted text takes the
    // inactive text colour, so a selection looks like plain text until the window is active again.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    definitionText_->setPalette(palette);

    connect(refreshButton_, &QPushButton::clicked, this, [this] { lookUpWord(); });
    // Any change to the word, whether typed or set by code, clears the old definition, so a
    // definition never stays under a different word.
    connect(wordField_, &QLineEdit::textChanged, this, [this] { clearDefinition(); });
}

void DefinitionWindow::lookUpWord() {
    const LookupWord prepared = prepareLookupWord(wordField_->text());
    if (prepared.kind == LookupWord::Kind::Missing) {
        mainWindow_->dialogs().msgBox(QStringLiteral("First, enter a word to define!"));
        return;
    }
    if (prepared.kind == LookupWord::Kind::NotSingle) {
        mainWindow_->dialogs().msgBox(
            QStringLiteral("The dictionary can only be used with single words!"));
        // The field and the definition are both emptied and focus goes back to the field, so the
        // user can start again with a single word.
        wordField_->setText(QString());
        definitionText_->clear();
        wordField_->setFocus();
        return;
    }
    // The field is written first: its change empties the definition.
    wordField_->setText(prepared.word);
    // When defineOrExplain fails it has already shown the reason; value_or leaves the definition
    // area empty.
    definitionText_->setPlainText(
        defineOrExplain(mainWindow_->dictionary(), prepared.word, mainWindow_->dialogs())
            .value_or(QString()));
}

void DefinitionWindow::showDefinition(const QString& word, const QString& definition) {
    // The word goes in before the definition: written afterwards, its textChanged signal would
    // clear the definition that was just set.
    wordField_->setText(word);
    definitionText_->setPlainText(definition);
}

void DefinitionWindow::clearDefinition() {
    definitionText_->clear();
}

void DefinitionWindow::returnToReadingPosition() {
    // A selection of length 0 at the reading position leaves only an insertion point there;
    // nothing is done when there is no main window pointer.
    if (mainWindow_)
        mainWindow_->bookField()->setSelection(mainWindow_->readingView().readingPosition(), 0);
}

void DefinitionWindow::closeEvent(QCloseEvent* event) {
    returnToReadingPosition();
    // Accepting lets the close go ahead, and WA_DeleteOnClose then destroys the window.
    event->accept();
}

void DefinitionWindow::keyPressEvent(QKeyEvent* event) {
    // Return presses the default button wherever the focus is in the window;
    // the word field passes the key on to the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is handled here and not passed to the base class.
        lookUpWord();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
