// Making a book of War and Peace: the reflow and the trimming against the
// remove-from-the-front chunk loop they replace and against a plain copy of
// the same text (the memory-bandwidth limit), and the whole Make Book chain
// from the paste to the save window. Rates are megabytes of e-text a second.
#include "book/book_text.h"
#include "book_field/line_count_cache.h"
#include "main_window/main_window.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "shelf/save_book_window.h"
#include "speech/speech_synthesizer.h"
#include "support/scripted.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

const QString& etext() {
    static const QString text = [] {
        QFile f(QStringLiteral(PARLAVOX_SHARED_DIR "/corpus/pg2600-war-and-peace.txt"));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }();
    return text;
}

const QString& bookText() {
    static const QString text = book::trimGutenberg(book::normalizeLineEnds(etext())).text;
    return text;
}

bool haveText(benchmark::State& state) {
    if (!bookText().isEmpty()) return true;
    state.SkipWithError("War and Peace not found in the shared corpus");
    return false;
}

void setRate(benchmark::State& state, qsizetype chars) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * chars);
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The chunk loop as first written: the input and each chunk are consumed by
// removing characters from their front, the output is flushed to the field
// in batches, and the countdown text is made once per chunk.
QString chunkLoopReflow(const QString& text, bool keepLines) {
    QString field;
    QString bigBook = text;
    QString shortStr;
    QString out;
    QString countDown;
    for (;;) {
        if (out.size() > 100000) {
            field += out;
            out.clear();
        }
        countDown = QString::number(bigBook.size());
        benchmark::DoNotOptimize(countDown);
        if (bigBook.size() > 2000) {
            shortStr = bigBook.left(2000);
            bigBook.remove(0, 2000);
        } else {
            shortStr = bigBook;
            bigBook.clear();
        }
        if (shortStr.isEmpty()) break;
        while (!shortStr.isEmpty()) {
            const QChar c1 = shortStr.at(0);
            const QChar c2 = shortStr.size() > 1 ? shortStr.at(1) : QChar();
            if (c1 == u'\t') {
                shortStr.remove(0, 1);
            } else if (c1 == u'\n' && c2 == u'\n') {
                out += QStringLiteral("\n\n");
                shortStr.remove(0, 2);
            } else if (c1 == u' ' && c2 == u' ') {
                shortStr.remove(0, 1);
            } else if (c1 == u'\n') {
                out += keepLines ? u'\n' : u' ';
                shortStr.remove(0, 1);
            } else {
                out += c1;
                shortStr.remove(0, 1);
            }
        }
    }
    field += out + QStringLiteral("\n\n");
    return field;
}

void BM_MakeBookChain(benchmark::State& state) {
    if (!haveText(state)) return;
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents/My Bookshelf"));
    testsupport::StandIns standIns;
    // Each iteration counts the lines of the book it makes, as the first
    // open of a book does: no counts are kept between iterations, nor in the
    // user's cache folder.
    standIns.surroundings.lineCountsFolder = QString();
    prefs::Preferences preferences;
    preferences.load(prefs::usableScreenHeight(standIns.surroundings.system));
    MainWindow* w = MainWindow::create(preferences, standIns.surroundings);
    w->show();
    const double before = peakRssMb();

    for (auto _ : state) {
        state.PauseTiming();
        w->setWindowTitle(QString());
        w->bookField()->setText(QString());
        state.ResumeTiming();

        QGuiApplication::clipboard()->setText(etext());
        w->makeBook();

        state.PauseTiming();
        if (!w->bookField()->text().startsWith(QStringLiteral(" An Anonymous Volunteer")))
            state.SkipWithError("the book was not made");
        if (!SaveBookWindow::current())
            state.SkipWithError("no save window");
        else
            SaveBookWindow::current()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    setRate(state, etext().size());
    state.counters["rss_before_MB"] = before;
    state.counters["peak_rss_MB"] = peakRssMb();
    delete w;
}
BENCHMARK(BM_MakeBookChain)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Reflow(benchmark::State& state) {
    if (!haveText(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(book::reflow(bookText(), book::ReflowMode::Join));
    setRate(state, bookText().size());
}
BENCHMARK(BM_Reflow)->Unit(benchmark::kMillisecond);

void BM_ReflowWithCountdown(benchmark::State& state) {
    if (!haveText(state)) return;
    QString countDown;
    for (auto _ : state)
        benchmark::DoNotOptimize(book::reflow(bookText(), book::ReflowMode::Join, [&](qsizetype n) {
            countDown = QString::number(n);
        }));
    setRate(state, bookText().size());
}
BENCHMARK(BM_ReflowWithCountdown)->Unit(benchmark::kMillisecond);

void BM_ChunkLoopReflow(benchmark::State& state) {
    if (!haveText(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(chunkLoopReflow(bookText(), false));
    setRate(state, bookText().size());
}
BENCHMARK(BM_ChunkLoopReflow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Trim(benchmark::State& state) {
    if (!haveText(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(book::trimGutenberg(etext()));
    setRate(state, etext().size());
}
BENCHMARK(BM_Trim)->Unit(benchmark::kMillisecond);

// The e-text with every line ending in CR LF, as a text pasted from a
// Windows program or a web page arrives.
const QString& crlfText() {
    static const QString text = [] {
        QString t = etext();
        t.remove(u'\r');
        return t.replace(u'\n', QStringLiteral("\r\n"));
    }();
    return text;
}

void BM_NormalizeLineEnds(benchmark::State& state) {
    if (!haveText(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(book::normalizeLineEnds(crlfText()));
    setRate(state, crlfText().size());
}
BENCHMARK(BM_NormalizeLineEnds)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
    if (!haveText(state)) return;
    for (auto _ : state) {
        QString copy(bookText().constData(), bookText().size());
        benchmark::DoNotOptimize(copy);
    }
    setRate(state, bookText().size());
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
