// Making a book of a very large e-text file: War and Peace eight times over
// (about 25 MB), written once before the runs. Each iteration chooses the
// file in Make Book from File and ends when the save window shows. The
// counter after_zero_ms is how long the program stays busy after the
// countdown has painted 0 (filling the book field), during which input is
// held back.
#include "book_field/line_count_cache.h"
#include "main_window/main_window.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "prefs/preferences.h"
#include "prefs/screen_height.h"
#include "shelf/save_book_window.h"
#include "speech/speech_synthesizer.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the last countdown paint and the save window's showing.
class Stopwatch : public QObject {
public:
    Stopwatch() { qApp->installEventFilter(this); }
    ~Stopwatch() override { qApp->removeEventFilter(this); }
    QElapsedTimer clock;
    qint64 zeroPainted = -1;
    qint64 saveShown = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("CountDown") &&
            static_cast<QLabel*>(o)->text() == QLatin1String("0"))
            zeroPainted = clock.elapsed();
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("SaveFile"))
            saveShown = clock.elapsed();
        return false;
    }
};

QByteArray eightWarAndPeace() {
    QFile f(QStringLiteral(PARLAVOX_SHARED_DIR "/corpus/pg2600-war-and-peace.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray one = f.readAll();
    // One header, eight copies of the book, one footer: the markers frame
    // the whole 25 MB.
    const qsizetype start = one.indexOf("*** START OF");
    const qsizetype bookStart = one.indexOf('\n', start) + 1;
    const qsizetype end = one.indexOf("*** END OF", bookStart);
    const QByteArray book = one.mid(bookStart, end - bookStart);
    return one.left(bookStart) + book.repeated(8) + one.mid(end);
}

void BM_MakeBookFromFile25MB(benchmark::State& state) {
    QTemporaryDir home;
    const QByteArray etext = eightWarAndPeace();
    if (etext.isEmpty()) {
        state.SkipWithError("War and Peace not found in the shared corpus");
        return;
    }
    const QString path = home.filePath(QStringLiteral("war-and-peace-x8.txt"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(etext) != etext.size()) {
            state.SkipWithError("could not write the e-text");
            return;
        }
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents/My Bookshelf"));
    testsupport::StandIns standIns;
    // Each iteration counts the lines of the book it makes, as the first
    // open of a book does: no counts are kept between iterations, nor in the
    // user's cache folder.
    standIns.surroundings.lineCountsFolder = QString();
    auto files = std::make_shared<platform::ScriptedFileDialogs>();
    standIns.surroundings.system.fileDialogs = files;
    prefs::Preferences preferences;
    preferences.load(prefs::usableScreenHeight(standIns.surroundings.system));
    MainWindow* w = MainWindow::create(preferences, standIns.surroundings);
    w->show();
    QAction* item = w->findChild<QMenuBar*>(QStringLiteral("Win1MenuBar"))
                        ->findChild<QAction*>(QStringLiteral("FileMakeBookFromFile"));
    double afterZero = 0;

    for (auto _ : state) {
        Stopwatch watch;
        files->choices = {{path}};
        watch.clock.start();
        item->trigger();
        QDeadlineTimer deadline(120000);
        while (!(SaveBookWindow::current() && SaveBookWindow::current()->isVisible()) &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        state.PauseTiming();
        if (!SaveBookWindow::current()) {
            state.SkipWithError("no save window");
            break;
        }
        if (w->bookField()->textLength() < etext.size() / 2) state.SkipWithError("no book made");
        if (watch.zeroPainted < 0) state.SkipWithError("the countdown never showed 0");
        afterZero += double(watch.saveShown - watch.zeroPainted);
        SaveBookWindow::current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->bookField()->setText(QString());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * etext.size());
    state.counters["after_zero_ms"] = afterZero / double(std::max<int64_t>(1, state.iterations()));
    delete w;
}
BENCHMARK(BM_MakeBookFromFile25MB)->Unit(benchmark::kMillisecond)->Iterations(3);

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
