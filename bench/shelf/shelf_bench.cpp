// Opening a long book at a deep reading position; start-up with that book,
// and with a sixteen-fold one, as the current book, and the first Read to Me,
// Select Book and quitting after it; listing a large bookshelf.
#include "book_field/line_count_cache.h"
#include "main_window/main_window.h"
#include "platform/dialogs.h"
#include "platform/text_file.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "shelf/bookshelf_folder.h"
#include "shelf/bookshelf_store.h"
#include "shelf/bookshelf_window.h"
#include "speech/speech_synthesizer.h"
#include "spelling/spell_highlighter.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

const QString Title = QStringLiteral("War and Peace");
// Sixteen War and Peaces end to end (about 51 MB of text), made at run time.
const QString BigTitle = QStringLiteral("War and Peace x16");

// The e-text made into paragraphs separated by one empty line, as a made
// book holds it.
QString reflowedWarAndPeace() {
    QFile f(QStringLiteral(PARLAVOX_SHARED_DIR "/corpus/pg2600-war-and-peace.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(u'\r');
    QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\n[ \t]*\n+")));
    for (QString& p : paragraphs)
        p = p.simplified();
    paragraphs.removeAll(QString());
    return paragraphs.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n");
}

// Puts the book on the shelf with its reading position four fifths in, the
// sixteen-fold book likewise, and 5,000 small books beside them.
bool prepareShelf() {
    static const bool ready = [] {
        const QString text = reflowedWarAndPeace();
        if (text.isEmpty()) return false;
        shelf::storeBook(Title, text, 0, int(text.size()) * 4 / 5);
        const QString big = text.repeated(16);
        shelf::storeBook(BigTitle, big, 0, int(big.size()) * 4 / 5);
        for (int i = 0; i < 5000; ++i)
            shelf::storeBook(QStringLiteral("Book %1").arg(i, 4, 10, QLatin1Char('0')),
                             QStringLiteral("text"), 2, 0);
        return true;
    }();
    return ready;
}

// Preferences naming the book to reopen at start-up.
void reopenAtStart(const QString& title) {
    QDir().mkpath(QFileInfo(prefs::preferencesFile()).path());
    platform::writeTextFile(prefs::preferencesFile(),
                            QStringLiteral("#Window1Position 50,10,870,700\n#TextFontSize 18\n"
                                           "#CurrentBook %1.txt\n")
                                .arg(title));
}

bool ready(benchmark::State& state) {
    if (prepareShelf()) return true;
    state.SkipWithError("shared corpus not found");
    return false;
}

void peakMemory(benchmark::State& state) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            state.counters["peak_MB"] =
                line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
}

// The preferences of the program started last, which the application
// object would keep for its window.
prefs::Preferences& lastStartPreferences() {
    static prefs::Preferences kept;
    return kept;
}

// What the windows reach outside the program: boxes answered from a script,
// and speech scripted, so that opening is measured, not a connection to a
// speech server in the background. Made in main().
testsupport::StandIns* standIns = nullptr;

// Start-up as main() does it, up to the window shown with its first paint.
MainWindow* startProgram() {
    lastStartPreferences() = prefs::Preferences{};
    lastStartPreferences().load(prefs::usableScreenHeight(standIns->surroundings.system));
    MainWindow* w = MainWindow::create(lastStartPreferences(), standIns->surroundings);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// The event loop runs, as it would while the user looks at the window, until
// the field has numbered every line.
void runUntilSettled(MainWindow* w) {
    while (!w->bookField()->lineNumbersSettled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void quitProgram(MainWindow* w) {
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether to give the window time to settle before the command (1) or to
// press it as soon as the window shows (0).
bool settleFirst(const benchmark::State& state) {
    return state.range(0) != 0;
}

void BM_OpenDeepInBook(benchmark::State& state) {
    if (!ready(state)) return;
    prefs::Preferences preferences;
    preferences.load(prefs::usableScreenHeight(standIns->surroundings.system));
    preferences.currentBook.clear();
    std::unique_ptr<MainWindow> w(MainWindow::create(preferences, standIns->surroundings));
    w->show();
    // Off (0) or on (1): the book opens, is shown, and with checking on its
    // page is checked.
    w->bookField()->spelling()->setEnabled(state.range(0) != 0);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        w->bookField()->setText(QString());
        w->setWindowTitle(QString());
        w->selectBook();
        BookshelfWindow* s = BookshelfWindow::current();
        s->findChild<QListWidget*>(QStringLiteral("MyBookNames"))
            ->findItems(Title, Qt::MatchExactly)
            .first()
            ->setSelected(true);
        QPushButton* selectBook = s->findChild<QPushButton*>(QStringLiteral("SelectBook"));
        state.ResumeTiming();
        selectBook->click();
        QCoreApplication::processEvents();
        runUntilSettled(w.get());
    }
    state.counters["top_line"] = w->bookField()->scrollPosition();
    state.counters["checked"] = w->bookField()->spelling()->paragraphsChecked();
    peakMemory(state);
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OpenDeepInBook)
    ->ArgName("spelling")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Start-up with a current book four fifths in: until the window shows its
// reading place (settle 0), and until every line number is known as well
// (settle 1); counting the lines (cache 0), or with the counts that the start
// before kept (cache 1).
void startUp(benchmark::State& state, const QString& title) {
    if (!ready(state)) return;
    reopenAtStart(title);
    QTemporaryDir cache;
    if (state.range(1) != 0) {
        standIns->surroundings.lineCountsFolder = cache.filePath(QStringLiteral("line-counts"));
        MainWindow* w = startProgram();
        runUntilSettled(w);
        quitProgram(w);
    }
    int topLine = 0;
    for (auto _ : state) {
        MainWindow* w = startProgram();
        if (settleFirst(state)) runUntilSettled(w);
        state.PauseTiming();
        topLine = w->bookField()->scrollPosition();
        quitProgram(w);
        state.ResumeTiming();
    }
    standIns->surroundings.lineCountsFolder = QString();
    state.counters["top_line"] = topLine;
    peakMemory(state);
}

void BM_StartUpWithCurrentBook(benchmark::State& state) {
    startUp(state, Title);
}
BENCHMARK(BM_StartUpWithCurrentBook)
    ->ArgNames({"settle", "cache"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_StartUpWith16xBook(benchmark::State& state) {
    startUp(state, BigTitle);
}
BENCHMARK(BM_StartUpWith16xBook)
    ->ArgNames({"settle", "cache"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Times the first command after start-up: press(w) is timed, done(w) is
// called untimed after it and tells what went wrong, if anything; the
// program then quits untimed.
void firstCommand(benchmark::State& state, const QString& title,
                  const std::function<void(MainWindow*)>& before,
                  const std::function<void(MainWindow*)>& press,
                  const std::function<const char*(MainWindow*)>& done) {
    if (!ready(state)) return;
    reopenAtStart(title);
    for (auto _ : state) {
        state.PauseTiming();
        MainWindow* w = startProgram();
        if (settleFirst(state)) runUntilSettled(w);
        before(w);
        state.ResumeTiming();
        press(w);
        state.PauseTiming();
        if (const char* error = done(w)) state.SkipWithError(error);
        quitProgram(w);
        state.ResumeTiming();
    }
}

// The first Read to Me after start-up, until the first paragraph is handed
// to the synthesizer.
void firstRead(benchmark::State& state, const QString& title) {
    const auto speech = standIns->speech;
    firstCommand(
        state, title, [&](MainWindow*) { speech->spoken.clear(); },
        [](MainWindow* w) { w->findChild<QPushButton*>(QStringLiteral("MySpeak"))->click(); },
        [&](MainWindow* w) {
            const bool spoken = !speech->spoken.isEmpty();
            w->findChild<QPushButton*>(QStringLiteral("MyStop"))->click();
            return spoken ? nullptr : "nothing was spoken";
        });
}

void BM_FirstReadWithCurrentBook(benchmark::State& state) {
    firstRead(state, Title);
}
BENCHMARK(BM_FirstReadWithCurrentBook)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_FirstReadWith16xBook(benchmark::State& state) {
    firstRead(state, BigTitle);
}
BENCHMARK(BM_FirstReadWith16xBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first Select Book after start-up: the book stored and the bookshelf
// window shown with its 5,000 titles.
void firstSelectBook(benchmark::State& state, const QString& title) {
    firstCommand(
        state, title, [](MainWindow*) {},
        [](MainWindow* w) {
            w->findChild<QPushButton*>(QStringLiteral("SelectBook"))->click();
            QCoreApplication::processEvents();
        },
        [](MainWindow*) -> const char* {
            BookshelfWindow* shown = BookshelfWindow::current();
            if (!shown) return "the bookshelf did not open";
            shown->close();
            return nullptr;
        });
}

void BM_FirstSelectBookWithCurrentBook(benchmark::State& state) {
    firstSelectBook(state, Title);
}
BENCHMARK(BM_FirstSelectBookWithCurrentBook)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_FirstSelectBookWith16xBook(benchmark::State& state) {
    firstSelectBook(state, BigTitle);
}
BENCHMARK(BM_FirstSelectBookWith16xBook)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Quitting with the book unchanged: the closing stores the reading place and
// the preferences, and the window goes. A pointer line still waiting for the
// count is written as the program ends, after the window has gone. The time
// is the whole quit, to the end of the program's work; window_gone_ms is the
// part the user waits for, until the window has gone.
void quitWith(benchmark::State& state, const QString& title) {
    if (!ready(state)) return;
    reopenAtStart(title);
    double windowGone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainWindow* w = startProgram();
        if (settleFirst(state)) runUntilSettled(w);
        state.ResumeTiming();
        QElapsedTimer closing;
        closing.start();
        if (!w->close() || w->isVisible()) state.SkipWithError("the window did not close");
        windowGone += closing.nsecsElapsed() / 1e6;
        quitProgram(w);
    }
    state.counters["window_gone_ms"] = windowGone / double(state.iterations());
}

void BM_QuitWithCurrentBook(benchmark::State& state) {
    quitWith(state, Title);
}
BENCHMARK(BM_QuitWithCurrentBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuitWith16xBook(benchmark::State& state) {
    quitWith(state, BigTitle);
}
BENCHMARK(BM_QuitWith16xBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListShelfOf5000Books(benchmark::State& state) {
    if (!ready(state)) return;
    qsizetype rows = 0;
    for (auto _ : state)
        rows = shelf::listTitles().size();
    state.counters["titles"] = double(rows);
}
BENCHMARK(BM_ListShelfOf5000Books)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A private HOME: the benchmark fills a bookshelf and writes preferences.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::StandIns stand;
    standIns = &stand;
    // Each iteration counts the lines of the book it opens, as the first
    // open of a book does: no counts are kept between iterations, nor in the
    // user's cache folder.
    stand.surroundings.lineCountsFolder = QString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
