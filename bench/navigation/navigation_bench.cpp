// Find, Next, Previous and showing a hit on a whole long book (War and Peace).
#include "app/module1.h"
#include "main_window/window1.h"
#include "navigation/book_view.h"
#include "navigation/search_core.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString warAndPeace() {
    QFile f(QStringLiteral(PARLAVOX_SHARED_DIR "/corpus/pg2600-war-and-peace.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

const QString& bookText() {
    static const QString text = warAndPeace();
    return text;
}

// One main window holding the whole book, laid out once.
Window1& window() {
    static Window1* w = [] {
        platform::setDialogs(std::make_shared<platform::ScriptedDialogs>());
        auto* win = new Window1;
        win->show();
        win->BookField->setText(bookText());
        win->SearchGroupBox->setEnabled(true);
        win->BookField->lineNumberOf(0);
        return win;
    }();
    return *w;
}

bool haveBook(benchmark::State& state) {
    if (!bookText().isEmpty()) return true;
    state.SkipWithError("shared corpus not found");
    return false;
}

// A hit about three quarters into the book.
int deepHit() {
    return search::findFrom(bookText(), QStringLiteral("the"), int(bookText().size()) * 3 / 4);
}

void BM_CountTheCore(benchmark::State& state) {
    if (!haveBook(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(search::countHits(bookText(), QStringLiteral("the")));
    state.counters["hits"] = search::countHits(bookText(), QStringLiteral("the"));
}
BENCHMARK(BM_CountTheCore)->Unit(benchmark::kMillisecond);

void BM_FindThe(benchmark::State& state) {
    if (!haveBook(state)) return;
    Window1& w = window();
    w.FindString->setText(QStringLiteral("the"));
    for (auto _ : state)
        w.Find_Action();
}
BENCHMARK(BM_FindThe)->Unit(benchmark::kMillisecond);

// Loading the book and the first Find after it: the hit can only be shown
// once the field has numbered the lines of the newly loaded text.
void BM_FindTheAfterLoading(benchmark::State& state) {
    if (!haveBook(state)) return;
    Window1& w = window();
    w.FindString->setText(QStringLiteral("the"));
    for (auto _ : state) {
        w.BookField->setText(bookText());
        w.Find_Action();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FindTheAfterLoading)->Unit(benchmark::kMillisecond)->Iterations(3);

// A word whose first hit lies deep in the book (past three quarters), so
// the first Find after loading shows a place far down.
QString deepWord() {
    static const QString word = [] {
        const QString& text = bookText();
        static const QRegularExpression words(QStringLiteral("[A-Za-z]{6,}"));
        auto it = words.globalMatch(text, text.size() * 4 / 5);
        while (it.hasNext()) {
            const QString candidate = it.next().captured();
            if (search::findFrom(text, candidate, 1) > text.size() * 3 / 4) return candidate;
        }
        return QString();
    }();
    return word;
}

void BM_FindDeepWordAfterLoading(benchmark::State& state) {
    if (!haveBook(state)) return;
    Window1& w = window();
    const QString word = deepWord();
    if (word.isEmpty()) {
        state.SkipWithError("no word first found deep in the book");
        return;
    }
    w.FindString->setText(word);
    for (auto _ : state) {
        w.BookField->setText(bookText());
        w.Find_Action();
        QCoreApplication::processEvents();
    }
    state.counters["top_line"] = w.BookField->scrollPosition();
}
BENCHMARK(BM_FindDeepWordAfterLoading)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextDeep(benchmark::State& state) {
    if (!haveBook(state)) return;
    Window1& w = window();
    w.FindString->setText(QStringLiteral("the"));
    const int from = deepHit();
    for (auto _ : state) {
        Module1.Q = from;
        w.FindAgain_Action();
    }
}
BENCHMARK(BM_NextDeep)->Unit(benchmark::kMillisecond);

void BM_PreviousDeep(benchmark::State& state) {
    if (!haveBook(state)) return;
    Window1& w = window();
    w.FindString->setText(QStringLiteral("the"));
    w.Find_Action();
    const int from = deepHit() + 1;
    for (auto _ : state) {
        Module1.Q = from;
        w.FindPrevious_Action();
    }
}
BENCHMARK(BM_PreviousDeep)->Unit(benchmark::kMillisecond);

// Shows deep hits one after another, each a different place, and paints.
void BM_ShowHitDeep(benchmark::State& state) {
    if (!haveBook(state)) return;
    Window1& w = window();
    QList<int> hits;
    for (int at = deepHit(); at > 0 && hits.size() < 64;
         at = search::findFrom(bookText(), QStringLiteral("the"), at + 2000))
        hits.append(at);
    qsizetype i = 0;
    for (auto _ : state) {
        navigation::showHit(*w.BookField, hits[i++ % hits.size()], 3);
        w.BookField->viewport()->repaint();
    }
}
BENCHMARK(BM_ShowHitDeep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
