/*
 * A single dictionary window, kept apart from the main window but owned by it, that defines one
 * word at a time. Its only instance is tracked through a guarded static pointer that empties when
 * the window deletes itself on close. Typing in the word field clears the shown definition, and
 * Refresh or Return cleans up the word, writes it back into the field and only then fills in the
 * definition, since that write clears the text. Closing puts the book field's selection back at
 * the reading position.
 */
#include "dictionary/def_window.h"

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

// QPointer becomes null once the window is destroyed, which WA_DeleteOnClose causes on close, so
// instance() then returns null.
QPointer<DefWindow>& openWindow() {
    static QPointer<DefWindow> window;
    return window;
}

// A points value of 0 or less keeps the application font's size; boldness is set either way.
QFont systemFont(int points, bool bold) {
    QFont font = QApplication::font();
    if (points > 0) font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

// The error is read right after the lookup, so it belongs to this call. On an error the message is
// shown and nothing is returned, which refresh() turns into an empty definition.
std::optional<QString> defineOrExplain(const QString& word) {
    QString definition = dictionary::DictionaryService::TextDefinition(word, 0, 0);
    const QString error = dictionary::DictionaryService::lastError();
    if (!error.isEmpty()) {
        platform::msgBox(error);
        return std::nullopt;
    }
    // An empty window would look like a failure; say what happened.
    if (definition.isEmpty()) return noDefinitionText(word);
    return definition;
}

DefWindow* DefWindow::instance() {
    return openWindow().data();
}

// The static pointer and a factory that builds the window as a child of mainWindow are both handed
// to showSingle.
DefWindow* DefWindow::showWindow(MainWindow* mainWindow) {
    return platform::showSingle(openWindow(), [mainWindow] { return new DefWindow(mainWindow); });
}

// A window of its own that belongs to the main window: it closes with it and
// does not keep the program running after the main window has gone.
DefWindow::DefWindow(MainWindow* mainWindow)
    : QMainWindow(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("DefWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dictionary"));
    spelling::addEditMenu(menuBar());
    platform::openMenuBarWithF10(menuBar());
    createControls();
    // The window height is the 400-pixel content area plus the menu bar, so the menu bar takes no
    // room from the controls.
    setFixedSize(600, 400 + menuBar()->sizeHint().height());
}

DefWindow::~DefWindow() = default;

void DefWindow::createControls() {
    auto* content = new QWidget(this);
    content->setFixedSize(600, 400);
    setCentralWidget(content);

    EditField1 = new QLineEdit(content);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(20, 20, 468, 30);
    EditField1->setFont(systemFont(18, true));
    EditField1->setAccessibleName(QStringLiteral("Word"));

    Refresh = new QPushButton(QStringLiteral("Refresh"), content);
    Refresh->setObjectName(QStringLiteral("Refresh"));
    Refresh->setGeometry(500, 25, 80, 20);
    Refresh->setFont(systemFont(0, true));
    Refresh->setDefault(true);

    DefText = new QPlainTextEdit(content);
    DefText->setObjectName(QStringLiteral("DefText"));
    DefText->setGeometry(20, 70, 560, 310);
    DefText->setReadOnly(true);
    DefText->setAccessibleName(QStringLiteral("Definition"));
    // Read-only, yet a keyboard user can move through it and select.
    DefText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    DefText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    DefText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DefText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DefText->setFont(systemFont(16, false));
    // The selection is not shown while another window is active.
    QPalette palette = DefText->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    DefText->setPalette(palette);

    connect(Refresh, &QPushButton::clicked, this, [this] { refresh(); });
    // Any edit clears the definition, so the text shown never belongs to a different word.
    connect(EditField1, &QLineEdit::textChanged, this, [this] { wordChanged(); });
}

void DefWindow::refresh() {
    const LookupWord prepared = prepareLookupWord(EditField1->text());
    // An empty entry leaves the field as it is; only a multi-word entry is wiped.
    if (prepared.kind == LookupWord::Kind::Missing) {
        platform::msgBox(QStringLiteral("First, enter a word to define!"));
        return;
    }
    if (prepared.kind == LookupWord::Kind::NotSingle) {
        platform::msgBox(QStringLiteral("The dictionary can only be used with single words!"));
        EditField1->setText(QString());
        DefText->clear();
        EditField1->setFocus();
        return;
    }
    // The field is written first: its change empties the definition.
    EditField1->setText(prepared.word);
    DefText->setPlainText(defineOrExplain(prepared.word).value_or(QString()));
}

void DefWindow::wordChanged() {
    DefText->clear();
}

void DefWindow::finishClosing() {
    // When the main window is present, the book field's selection goes to the reading view's
    // current reading position, with a second argument of 0.
    if (mainWindow_)
        mainWindow_->bookField()->setSelection(mainWindow_->readingView().readingPosition(), 0);
}

void DefWindow::closeEvent(QCloseEvent* event) {
    finishClosing();
    // Accepting lets the close go ahead, and WA_DeleteOnClose then deletes the window.
    event->accept();
}

void DefWindow::keyPressEvent(QKeyEvent* event) {
    // Return presses the default button wherever the focus is in the window;
    // the word field passes the key on to the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is handled here and is not passed to QMainWindow.
        refresh();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
