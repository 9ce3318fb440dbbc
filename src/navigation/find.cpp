#include "main_window/main_window.h"
#include "navigation/book_view.h"
#include "navigation/find_controller.h"
#include "platform/dialogs.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <initializer_list>

namespace {

// Screen readers get the count of hits as the description of the search
// controls and of the book field, where the focus goes to show a hit:
// "47,139 found, hit 2". Empty while nothing is searched.
void describeHits(const navigation::FindController& search,
                  std::initializer_list<QWidget*> controls) {
    QString hits;
    if (search.hasHitCount()) {
        const QLocale english(QLocale::English);
        hits = QStringLiteral("%1 found").arg(english.toString(search.hitCount()));
        if (search.currentHit() > 0)
            hits += QStringLiteral(", hit %1").arg(english.toString(search.currentHit()));
    }
    for (QWidget* c : controls)
        if (c->accessibleDescription() != hits) c->setAccessibleDescription(hits);
}

} // namespace

void MainWindow::findInBook() {
    const QString what = findText_->text();
    // Every hit in the book is counted, reading it a stretch at a time: a
    // stretch small enough to stay in the processor's cache is scanned as
    // it is copied, and no copy of the whole book is made.
    using Result = navigation::FindController::FindResult;
    const Result found = findController_->find(bookField_->readerFor(what), what);
    if (found == Result::TooShort) {
        dialogs().msgBox(QStringLiteral("The search string should be at least three characters!"));
        return;
    }
    if (found == Result::Found)
        navigation::showHit(*bookField_, findController_->hitPosition(), int(what.size()));
    update();
    if (found == Result::NoMatch)
        dialogs().msgBox(QStringLiteral("Sorry, there is no match in the entire book."));
    findButton_->setDefault(false);
}

void MainWindow::findNext() {
    const QString what = findText_->text();
    // Past the last hit Next stays where it is: it never wraps to the top.
    if (!findController_->next(bookField_->reader(), what)) return;
    navigation::showHit(*bookField_, findController_->hitPosition(), int(what.size()));
    update();
}

void MainWindow::findPrevious() {
    // Previous steps back through the hits of the last Find or Next, so the
    // controller keeps that string rather than reading the search field again.
    if (!findController_->previous(bookField_->reader())) return;
    navigation::showHit(*bookField_, findController_->hitPosition(),
                        int(findController_->findText().size()));
    update();
}

void MainWindow::searchTextChanged() {
    // Next and Previous always work with the string of the last Find.
    findController_->clear();
    const bool any = !findText_->text().isEmpty();
    findButton_->setEnabled(any);
    if (any) findButton_->setDefault(true);
}

void MainWindow::searchReturnPressed() {
    if (findButton_->isDefault() && findButton_->isEnabled()) findInBook();
}

void MainWindow::clearSearch() {
    // An empty field tells no change, yet the search must go all the same.
    if (findText_->text().isEmpty())
        searchTextChanged();
    else
        findText_->setText(QString());
}

void MainWindow::followHits() {
    if (const auto steps = findController_->allowedSteps()) {
        findPreviousButton_->setEnabled(steps->previous);
        findNextButton_->setEnabled(steps->next);
    }
    describeHits(*findController_,
                 {findText_, findButton_, findNextButton_, findPreviousButton_, bookField_});
}
