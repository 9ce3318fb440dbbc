#include "base/module1.h"
#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "navigation/search_core.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <initializer_list>

namespace {

// Shorter strings would stop on nearly every word of a book.
constexpr int MinSearchLength = 3;

// The count of hits lives in hidden fields; screen readers get it as the
// description of the search controls and of the book field, where the focus
// goes to show a hit: "47,139 found, hit 2". Empty while nothing is searched.
void describeHits(Window1& w) {
    QString hits;
    if (!w.AdHocHits->text().isEmpty()) {
        const QLocale english(QLocale::English);
        hits = QStringLiteral("%1 found")
                   .arg(english.toString(platform::leadingInt(w.AdHocHits->text())));
        if (const int current = platform::leadingInt(w.FindCount->text()); current > 0)
            hits += QStringLiteral(", hit %1").arg(english.toString(current));
    }
    for (QWidget* c : std::initializer_list<QWidget*>{w.FindString, w.Find, w.FindAgain,
                                                      w.FindPrevious, w.BookField})
        if (c->accessibleDescription() != hits) c->setAccessibleDescription(hits);
}

} // namespace

void Window1::Find_Action() {
    Module1.Q = 1;
    Module1.NHits = 0;
    Module1.W = FindString->text();
    if (Module1.W.size() < MinSearchLength) {
        platform::msgBox(QStringLiteral("The search string should be at least three characters!"));
        return;
    }
    Module1.AdHocString = FindString->text();
    // Every hit in the book is counted, reading it a stretch at a time: a
    // stretch small enough to stay in the processor's cache is scanned as
    // it is copied, and no copy of the whole book is made.
    const platform::TextReader text = BookField->readerFor(Module1.AdHocString);
    Module1.NHits = search::countHits(text, Module1.AdHocString);
    navigation::setFieldText(*AdHocHits, QString::number(Module1.NHits),
                             [this] { AdHocHits_TextChange(); });

    Module1.P = search::findFrom(text, Module1.W, Module1.Q);
    if (Module1.P > 0) {
        navigation::showHit(*BookField, Module1.P, int(Module1.W.size()));
        Module1.Q = Module1.P + 1;
        Module1.NHits = 1;
        navigation::setFieldText(*FindCount, QStringLiteral("1"),
                                 [this] { FindCount_TextChange(); });
    } else {
        navigation::setFieldText(*FindCount, QStringLiteral("0"),
                                 [this] { FindCount_TextChange(); });
    }
    update();

    if (Module1.NHits == 0) {
        platform::msgBox(QStringLiteral("Sorry, there is no match in the entire book."));
        FindPrevious->setEnabled(false);
    }
    Find->setDefault(false);
}

void Window1::FindAgain_Action() {
    const platform::TextReader text = BookField->reader();
    Module1.W = FindString->text();
    Module1.P = search::findFrom(text, Module1.W, Module1.Q);
    // Past the last hit Next stays where it is: it never wraps to the top.
    if (Module1.P == 0) return;
    navigation::showHit(*BookField, Module1.P, int(Module1.W.size()));
    Module1.Q = Module1.P + 1;
    update();
    Module1.NHits += 1;
    navigation::setFieldText(*FindCount, QString::number(Module1.NHits),
                             [this] { FindCount_TextChange(); });
}

void Window1::FindPrevious_Action() {
    // Previous steps back through the hits of the last Find or Next, so it
    // keeps Module1.W rather than reading the search field again.
    const platform::TextReader text = BookField->reader();
    Module1.P = search::previousFrom(text, Module1.W, Module1.Q);
    if (Module1.P == 0) return;
    navigation::showHit(*BookField, Module1.P, int(Module1.W.size()));
    Module1.Q = Module1.P + 1;
    Module1.NHits -= 1;
    navigation::setFieldText(*FindCount, QString::number(Module1.NHits),
                             [this] { FindCount_TextChange(); });
    update();
}

void Window1::FindString_TextChange() {
    navigation::setFieldText(*FindCount, QString(), [this] { FindCount_TextChange(); });
    navigation::setFieldText(*AdHocHits, QString(), [this] { AdHocHits_TextChange(); });
    FindAgain->setEnabled(false);
    FindPrevious->setEnabled(false);
    const bool any = !FindString->text().isEmpty();
    Find->setEnabled(any);
    if (any) Find->setDefault(true);
}

void Window1::FindString_Return() {
    if (Find->isDefault() && Find->isEnabled()) Find_Action();
}

void Window1::FindCount_TextChange() {
    const int c = platform::leadingInt(FindCount->text());
    const int n = platform::leadingInt(AdHocHits->text());
    if (c == 1 && n > 1) {
        FindPrevious->setEnabled(false);
        FindAgain->setEnabled(true);
    } else if (c == 1) {
        FindPrevious->setEnabled(false);
        FindAgain->setEnabled(false);
    } else if (c > 1 && c < n) {
        FindPrevious->setEnabled(true);
        FindAgain->setEnabled(true);
    } else if (c == n) {
        FindPrevious->setEnabled(true);
        FindAgain->setEnabled(false);
    }
    describeHits(*this);
}

void Window1::AdHocHits_TextChange() {
    if (AdHocHits->text() == QStringLiteral("0")) {
        FindAgain->setEnabled(false);
        FindPrevious->setEnabled(false);
    }
    describeHits(*this);
}
