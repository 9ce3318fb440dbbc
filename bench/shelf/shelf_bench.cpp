// Opening a long book at a deep reading position, start-up with that book as
// the current book, and listing a large bookshelf.
#include "app/module1.h"
#include "main_window/window1.h"
#include "platform/dialogs.h"
#include "platform/spell_highlighter.h"
#include "platform/speech_synthesizer.h"
#include "platform/text_file.h"
#include "prefs/pref_module.h"
#include "shelf/bookshelf_folder.h"
#include "shelf/bookshelf_store.h"
#include "shelf/my_bookshelf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString Title = QStringLiteral("War and Peace");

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

// Puts the book on the shelf with its reading position four fifths in, and
// 5,000 small books beside it; writes preferences naming it.
bool prepareShelf() {
    static const bool ready = [] {
        const QString text = reflowedWarAndPeace();
        if (text.isEmpty()) return false;
        const int position = int(text.size()) * 4 / 5;
        shelf::storeBook(Title, text, 0, position);
        for (int i = 0; i < 5000; ++i)
            shelf::storeBook(QStringLiteral("Book %1").arg(i, 4, 10, QLatin1Char('0')),
                             QStringLiteral("text"), 2, 0);
        QDir().mkpath(QFileInfo(prefs::preferencesFile()).path());
        platform::writeTextFile(prefs::preferencesFile(),
                                QStringLiteral("#Window1Position 50,10,870,700\n#TextFontSize 18\n"
                                               "#CurrentBook %1.txt\n")
                                    .arg(Title));
        return true;
    }();
    return ready;
}

void peakMemory(benchmark::State& state) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            state.counters["peak_MB"] =
                line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
}

Window1* startProgram() {
    resetModule1();
    resetPrefModule();
    prefModule.loadPrefs();
    Module1.Z = platform::createSynthesizer();
    Window1* w = Window1::create();
    w->show();
    QCoreApplication::processEvents();
    return w;
}

void BM_OpenDeepInBook(benchmark::State& state) {
    if (!prepareShelf()) {
        state.SkipWithError("shared corpus not found");
        return;
    }
    resetModule1();
    resetPrefModule();
    prefModule.loadPrefs();
    prefModule.CurrentBook.clear();
    std::unique_ptr<Window1> w(Window1::create());
    w->show();
    // Off (0) or on (1): the book opens, is shown, and with checking on its
    // page is checked.
    w->BookField->spelling()->setEnabled(state.range(0) != 0);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        w->BookField->setText(QString());
        w->setWindowTitle(QString());
        w->SelectBook_Action();
        MyBookshelf* s = MyBookshelf::current();
        s->MyBookNames->findItems(Title, Qt::MatchExactly).first()->setSelected(true);
        state.ResumeTiming();
        s->SelectBook_Action();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    state.counters["top_line"] = w->BookField->scrollPosition();
    state.counters["checked"] = w->BookField->spelling()->paragraphsChecked();
    peakMemory(state);
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OpenDeepInBook)->ArgName("spelling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartUpWithCurrentBook(benchmark::State& state) {
    if (!prepareShelf()) {
        state.SkipWithError("shared corpus not found");
        return;
    }
    int topLine = 0;
    for (auto _ : state) {
        Window1* w = startProgram();
        state.PauseTiming();
        topLine = w->BookField->scrollPosition();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["top_line"] = topLine;
    peakMemory(state);
}
BENCHMARK(BM_StartUpWithCurrentBook)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListShelfOf5000Books(benchmark::State& state) {
    if (!prepareShelf()) {
        state.SkipWithError("shared corpus not found");
        return;
    }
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
    platform::setDialogs(std::make_shared<platform::ScriptedDialogs>());
    platform::useScriptedSpeech();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
