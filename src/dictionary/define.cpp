#include "dictionary/definition_window.h"
#include "dictionary/lookup_word.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"

void MainWindow::define() {
    const QString noWord = QStringLiteral("First, double-click a word to define!");
    if (bookField_->selLength() < 1) {
        dialogs().msgBox(noWord);
        return;
    }
    const LookupWord prepared = prepareLookupWord(bookField_->selText());
    if (prepared.kind == LookupWord::Kind::Missing) {
        dialogs().msgBox(noWord);
        return;
    }
    if (prepared.kind == LookupWord::Kind::NotSingle) {
        dialogs().msgBox(QStringLiteral("The dictionary can only be used with single words!"));
        bookField_->setSelection(readingView().readingPosition(), 0);
        return;
    }
    // Looked up before the window opens, so that a dictionary that cannot be
    // read is reported without an empty window behind the message.
    const std::optional<QString> definition =
        defineOrExplain(*dictionary_, prepared.word, dialogs());
    if (!definition) return;
    DefinitionWindow::showWindow(this)->showDefinition(prepared.word, *definition);
}
