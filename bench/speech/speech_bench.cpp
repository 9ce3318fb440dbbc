// Read-aloud latency through the real speech-dispatcher: from Read to Me on
// a long book opened deep inside to the BEGIN event of the first paragraph, and the gap between the
// END of one paragraph and the BEGIN of the next. Needs the services of scripts/services.sh
// (PULSE_SERVER and SPEECHD_ADDRESS set as scripts/test.sh sets them).
#include "book_field/line_count_cache.h"
#include "main_window/main_window.h"
#include "navigation/reading_view.h"
#include "platform/dialogs.h"
#include "prefs/preferences.h"
#include "speech/speech_service.h"
#include "speech/speech_synthesizer.h"
#include "support/scripted.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using speech::SpeechService;

// What the speech service has reported so far.
struct Heard {
    int began = 0; // requests that began, and ended
    int ended = 0;
    Clock::time_point endedAt;
};
// The program's connection to speech-dispatcher, made in main().
SpeechService* service = nullptr;

Heard& heard() {
    static Heard h;
    static const bool connected = [] {
        auto& s = *service;
        QObject::connect(&s, &SpeechService::began, [](int) { ++heard().began; });
        QObject::connect(&s, &SpeechService::ended, [](int) {
            ++heard().ended;
            heard().endedAt = Clock::now();
        });
        QObject::connect(&s, &SpeechService::failed, [](int, const QString&) { ++heard().ended; });
        return true;
    }();
    (void)connected;
    return h;
}

// Runs the event loop until done(), for at most timeoutMs.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeoutMs)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The main window the benchmarks read in, made on first use and deleted at
// the end of main(), and the preferences it works with.
prefs::Preferences preferences;
MainWindow* mainWindow = nullptr;
// Boxes answered from a script (a failure shows up as a skipped benchmark),
// speech through the real service.
testsupport::StandIns* standIns = nullptr;

MainWindow* window() {
    if (!mainWindow) mainWindow = MainWindow::create(preferences, standIns->surroundings);
    return mainWindow;
}

void startReading(MainWindow* w, const QString& text) {
    w->bookField()->setText(text);
    w->bookField()->setSelection(0, 0);
    w->readingView().setReadingPosition(0);
    w->readToMe();
}

// Stops, and waits until the service has let go of everything it was given.
void stopReading(MainWindow* w) {
    w->stopReading();
    runUntil([&] { return heard().ended >= heard().began; }, 3000);
    runUntil([] { return false; }, 50);
}

QString warAndPeace() {
    QFile f(QStringLiteral(PARLAVOX_SHARED_DIR "/corpus/pg2600-war-and-peace.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The first Read to Me on War and Peace just opened four fifths in, as after
// a start-up that reopened it there: from the press to the BEGIN event.
void BM_ReadToMeToBegin(benchmark::State& state) {
    static const QString book = warAndPeace();
    if (book.isEmpty()) {
        state.SkipWithError("shared corpus not found");
        return;
    }
    MainWindow* w = window();
    w->show();
    for (auto _ : state) {
        w->bookField()->setText(book);
        w->bookField()->showPlace(int(book.size()) * 4 / 5, 3);
        w->readingView().setReadingPosition(w->bookField()->selStart());
        QCoreApplication::processEvents();
        const int before = heard().began;
        const auto start = Clock::now();
        w->readToMe();
        if (!runUntil([&] { return heard().began > before; }, 5000)) {
            state.SkipWithError("speech did not begin; are the speech services running?");
            stopReading(w);
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        stopReading(w);
    }
}
BENCHMARK(BM_ReadToMeToBegin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GapBetweenParagraphs(benchmark::State& state) {
    MainWindow* w = window();
    for (auto _ : state) {
        const int began = heard().began;
        const int ended = heard().ended;
        startReading(w, QStringLiteral("One.\n\nTwo.\n\n"));
        const bool ok = runUntil([&] { return heard().ended > ended; }, 5000) &&
                        runUntil([&] { return heard().began > began + 1; }, 5000);
        if (!ok) {
            state.SkipWithError("the second paragraph did not begin");
            stopReading(w);
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(Clock::now() - heard().endedAt).count());
        stopReading(w);
    }
}
BENCHMARK(BM_GapBetweenParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    SpeechService speech;
    service = &speech;
    testsupport::StandIns stand;
    standIns = &stand;
    // Each iteration counts the lines of the book it opens, as the first
    // open of a book does: no counts are kept between iterations, nor in the
    // user's cache folder.
    stand.surroundings.lineCountsFolder = QString();
    stand.surroundings.makeSynthesizer = [] {
        service->warmUp();
        return speech::createSpeechdSynthesizer(*service);
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete mainWindow;
    return 0;
}
