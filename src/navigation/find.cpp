#include "main_window/window1.h"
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
void describeHits(Window1& w) {
    const navigation::FindController& search = w.findController();
    QString hits;
    if (search.hasHitCount()) {
        const QLocale english(QLocale::English);
        hits = QStringLiteral("%1 found").arg(english.toString(search.hitCount()));
        if (search.currentHit() > 0)
            hits += QStringLiteral(", hit %1").arg(english.toString(search.currentHit()));
    }
    for (QWidget* c : std::initializer_list<QWidget*>{w.FindString, w.Find, w.FindAgain,
                                                      w.FindPrevious, w.BookField})
        if (c->accessibleDescription() != hits) c->setAccessibleDescription(hits);
}

} // namespace

void Window1::Find_Action() {
    const QString what = FindString->text();
    // Every hit in the book is counted, reading it a stretch at a time: a
    // stretch small enough to stay in the processor's cache is scanned as
    // it is copied, and no copy of the whole book is made.
    using Result = navigation::FindController::FindResult;
    const Result found = findController_->find(BookField->readerFor(what), what);
    if (found == Result::TooShort) {
        platform::msgBox(QStringLiteral("The search string should be at least three characters!"));
        return;
    }
    if (found == Result::Found)
        navigation::showHit(*BookField, findController_->hitPosition(), int(what.size()));
    update();
    if (found == Result::NoMatch)
        platform::msgBox(QStringLiteral("Sorry, there is no match in the entire book."));
    Find->setDefault(false);
}

void Window1::FindAgain_Action() {
    const QString what = FindString->text();
    // Past the last hit Next stays where it is: it never wraps to the top.
    if (!findController_->next(BookField->reader(), what)) return;
    navigation::showHit(*BookField, findController_->hitPosition(), int(what.size()));
    update();
}

void Window1::FindPrevious_Action() {
    // Previous steps back through the hits of the last Find or Next, so the
    // controller keeps that string rather than reading the search field again.
    if (!findController_->previous(BookField->reader())) return;
    navigation::showHit(*BookField, findController_->hitPosition(),
                        int(findController_->findText().size()));
    update();
}

void Window1::FindString_TextChange() {
    // Next and Previous always work with the string of the last Find.
    findController_->clear();
    const bool any = !FindString->text().isEmpty();
    Find->setEnabled(any);
    if (any) Find->setDefault(true);
}

void Window1::FindString_Return() {
    if (Find->isDefault() && Find->isEnabled()) Find_Action();
}

void Window1::clearSearch() {
    // An empty field tells no change, yet the search must go all the same.
    if (FindString->text().isEmpty())
        FindString_TextChange();
    else
        FindString->setText(QString());
}

void Window1::followHits() {
    if (const auto steps = findController_->allowedSteps()) {
        FindPrevious->setEnabled(steps->previous);
        FindAgain->setEnabled(steps->next);
    }
    describeHits(*this);
}
