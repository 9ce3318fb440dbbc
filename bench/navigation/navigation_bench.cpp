// Find, Next, Previous and showing a hit on a whole long book (War and Peace),
// reopening it four fifths in, with and without the line counts kept by the
// open before, putting a sixteen-fold one into a document, and counting the
// display lines of its paragraphs.
#include "book/chapters.h"
#include "book_field/book_field.h"
#include "book_field/document_fill.h"
#include "book_field/line_count_cache.h"
#include "book_field/wrap_count.h"
#include "main_window/main_window.h"
#include "navigation/book_view.h"
#include "navigation/find_controller.h"
#include "navigation/reading_view.h"
#include "navigation/search_core.h"
#include "platform/dialogs.h"
#include "platform/text_file.h"
#include "prefs/preferences.h"
#include "spelling/spell_highlighter.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>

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
MainWindow& window() {
    static prefs::Preferences preferences;
    // Paging and finding are measured, not a connection to a speech server
    // in the background.
    static testsupport::StandIns standIns;
    static MainWindow* w = [] {
        // Loading the book counts its lines each time: no counts are kept
        // between iterations, nor in the user's cache folder.
        standIns.surroundings.lineCountsFolder = QString();
        auto* win = new MainWindow(preferences, standIns.surroundings);
        win->show();
        win->bookField()->setText(bookText());
        win->setMode(WindowMode::BookOpen);
        win->bookField()->lineNumberOf(0);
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

// Lets the field paint what it now shows: with checking on, that paint
// checks the paragraphs new to the screen and draws their underlines.
void showIt() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Turns the spelling check on or off, forgetting every paragraph checked so
// far, so that no iteration meets a page checked before. The checker keeps
// its answers for words it was asked before, as it does while the user reads.
void restartSpelling(MainWindow& w, bool on) {
    w.bookField()->spelling()->setEnabled(false);
    w.bookField()->spelling()->setEnabled(on);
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
    MainWindow& w = window();
    w.findChild<QLineEdit*>(QStringLiteral("FindString"))->setText(QStringLiteral("the"));
    for (auto _ : state)
        w.findInBook();
}
BENCHMARK(BM_FindThe)->Unit(benchmark::kMillisecond);

// Loading the book and the first Find after it, with the spelling check off
// (0) or on (1), until the hit is shown and painted. The hit shows without
// waiting for the line count of the newly loaded text, which goes on in the
// background until the next load cancels it.
void BM_FindTheAfterLoading(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    restartSpelling(w, state.range(0) != 0);
    w.findChild<QLineEdit*>(QStringLiteral("FindString"))->setText(QStringLiteral("the"));
    const int before = w.bookField()->spelling()->paragraphsChecked();
    for (auto _ : state) {
        w.bookField()->setText(bookText());
        w.findInBook();
        showIt();
    }
    state.counters["checked"] = w.bookField()->spelling()->paragraphsChecked() - before;
}
BENCHMARK(BM_FindTheAfterLoading)
    ->ArgName("spelling")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
    MainWindow& w = window();
    restartSpelling(w, state.range(0) != 0);
    const QString word = deepWord();
    if (word.isEmpty()) {
        state.SkipWithError("no word first found deep in the book");
        return;
    }
    w.findChild<QLineEdit*>(QStringLiteral("FindString"))->setText(word);
    const int before = w.bookField()->spelling()->paragraphsChecked();
    for (auto _ : state) {
        w.bookField()->setText(bookText());
        w.findInBook();
        showIt();
    }
    state.counters["top_line"] = w.bookField()->scrollPosition();
    state.counters["checked"] = w.bookField()->spelling()->paragraphsChecked() - before;
}
BENCHMARK(BM_FindDeepWordAfterLoading)
    ->ArgName("spelling")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Go to Chapter's list: the headings of the whole book, read from the field
// as the command reads them.
void BM_FindChapters(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<book::Chapter> chapters = book::findChapters(w.bookField()->reader());
        found = chapters.size();
        benchmark::DoNotOptimize(chapters.data());
    }
    state.counters["chapters"] = double(found);
}
BENCHMARK(BM_FindChapters)->Unit(benchmark::kMillisecond);

void BM_NextDeep(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    w.findChild<QLineEdit*>(QStringLiteral("FindString"))->setText(QStringLiteral("the"));
    const int from = deepHit();
    for (auto _ : state) {
        w.findController().setNextSearchStart(from);
        w.findNext();
    }
}
BENCHMARK(BM_NextDeep)->Unit(benchmark::kMillisecond);

void BM_PreviousDeep(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    w.findChild<QLineEdit*>(QStringLiteral("FindString"))->setText(QStringLiteral("the"));
    w.findInBook();
    const int from = deepHit() + 1;
    for (auto _ : state) {
        w.findController().setNextSearchStart(from);
        w.findPrevious();
    }
}
BENCHMARK(BM_PreviousDeep)->Unit(benchmark::kMillisecond);

// Shows deep hits one after another, each a different place, and paints.
void BM_ShowHitDeep(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    QList<int> hits;
    for (int at = deepHit(); at > 0 && hits.size() < 64;
         at = search::findFrom(bookText(), QStringLiteral("the"), at + 2000))
        hits.append(at);
    qsizetype i = 0;
    for (auto _ : state) {
        navigation::showHit(*w.bookField(), hits[i++ % hits.size()], 3);
        w.bookField()->viewport()->repaint();
    }
}
BENCHMARK(BM_ShowHitDeep)->Unit(benchmark::kMillisecond);

// Hits of a word at least a few pages apart, from a quarter into the book.
QList<int> spreadHits(const QString& word) {
    QList<int> hits;
    int from = int(bookText().size()) / 4;
    while ((from = search::findFrom(bookText(), word, from)) > 0) {
        if (hits.isEmpty() || from - hits.last() > 20000) hits << from;
        from += 1;
    }
    return hits;
}

// Next to a new hit and showing it, every iteration somewhere not shown
// before, with the spelling check off (0) or on (1).
void BM_NextAndShow(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    restartSpelling(w, state.range(0) != 0);
    w.findChild<QLineEdit*>(QStringLiteral("FindString"))->setText(QStringLiteral("Moscow"));
    w.findInBook();
    showIt();
    const QList<int> hits = spreadHits(QStringLiteral("Moscow"));
    qsizetype next = 0;
    const int before = w.bookField()->spelling()->paragraphsChecked();
    for (auto _ : state) {
        if (next == hits.size()) {
            state.PauseTiming();
            next = 0;
            restartSpelling(w, state.range(0) != 0);
            state.ResumeTiming();
        }
        w.findController().setNextSearchStart(hits[next++]);
        w.findNext();
        showIt();
    }
    state.counters["checked"] = w.bookField()->spelling()->paragraphsChecked() - before;
}
BENCHMARK(BM_NextAndShow)->ArgName("spelling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page Down from the middle of the book, showing each page.
void BM_PageDownAndShow(benchmark::State& state) {
    if (!haveBook(state)) return;
    MainWindow& w = window();
    restartSpelling(w, state.range(0) != 0);
    const int middle = w.bookField()->lineNumberOf(int(bookText().size()) / 2);
    const int last = w.bookField()->lineCount() - 100;
    w.readingView().setPageStep(w.bookField()->viewport()->height() /
                                w.bookField()->fontMetrics().lineSpacing());
    w.readingView().setTopLine(middle);
    const int before = w.bookField()->spelling()->paragraphsChecked();
    for (auto _ : state) {
        if (w.readingView().topLine() > last) {
            state.PauseTiming();
            w.readingView().setTopLine(middle);
            restartSpelling(w, state.range(0) != 0);
            state.ResumeTiming();
        }
        w.pageDown();
        showIt();
    }
    state.counters["checked"] = w.bookField()->spelling()->paragraphsChecked() - before;
}
BENCHMARK(BM_PageDownAndShow)->ArgName("spelling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The e-text as a made book holds it: paragraphs joined into one line each,
// an empty line between them, copies times over, in a file of its own.
QString madeBookFile(int copies) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("War and Peace x%1.txt").arg(copies));
    if (QFile::exists(path)) return path;
    QString text = bookText();
    text.remove(u'\r');
    QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\n[ \t]*\n+")));
    for (QString& p : paragraphs)
        p = p.simplified();
    paragraphs.removeAll(QString());
    const QString one = paragraphs.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n");
    return platform::writeTextFile(path, one.repeated(copies)) ? path : QString();
}

// A reopen as the program does it at start-up: the book read from its file
// into a new field of the window's size and font, its place shown four
// fifths in, and the event loop run until every line is numbered. The
// field keeps its counts in countsFolder.
std::unique_ptr<book_field::BookTextField> reopen(const QString& path,
                                                  const QString& countsFolder) {
    std::optional<platform::OpenTextFile> file = platform::OpenTextFile::open(path);
    if (!file) return nullptr;
    auto field = std::make_unique<book_field::BookTextField>();
    field->setCountsFolder(countsFolder);
    field->resize(831, 640);
    field->setTextSize(18);
    if (!field->setFileText(std::move(*file))) return nullptr;
    field->showPlace(field->textLength() * 4 / 5, 3);
    field->show();
    while (!field->lineNumbersSettled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return field;
}

ino_t inodeOf(const QString& folder) {
    const QStringList files = QDir(folder).entryList(QDir::Files);
    struct stat info {};
    return files.size() == 1 &&
                   ::stat(QFile::encodeName(folder + u'/' + files.first()).constData(), &info) == 0
               ? info.st_ino
               : 0;
}

// The most memory the process has held, in KiB, since the mark was last
// reset; and resetting it to what the process holds now.
qint64 peakKiB(const char* which = "VmHWM:") {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(which))
            return line.mid(qsizetype(std::strlen(which)))
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    return 0;
}
void resetPeak() {
    // Memory let go before is given back first, so that what the reopen
    // takes shows whether or not the allocator kept it.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Reopening War and Peace (1) or sixteen of it end to end (16) four fifths
// in: without kept line counts (cache 0: the cache folder is emptied before
// each reopen, as for a book opened the first time), and with the counts the
// open before kept (cache 1). Every iteration reads the file and does the
// whole reopen; the field is closed untimed. counted is the share of reopens
// that counted the lines rather than taking kept counts. peak_above_MiB is
// the most memory a reopen held above what the process held before it (the
// largest of the iterations), and text_MiB the text's size in UTF-16, of
// which the reopen may take twice; copies is how many whole copies of the
// text a reopen made for its count.
void BM_ReopenFourFifthsIn(benchmark::State& state) {
    if (!haveBook(state)) return;
    const bool warm = state.range(0) != 0;
    const QString path = madeBookFile(int(state.range(1)));
    QTemporaryDir cache;
    const QString folder = cache.filePath(QStringLiteral("line-counts"));
    if (warm) reopen(path, folder);
    int counted = 0;
    int topLine = 0;
    int characters = 0;
    qint64 peakAbove = 0;
    quint64 copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm) QDir(folder).removeRecursively();
        const ino_t before = inodeOf(folder);
        resetPeak();
        const qint64 held = peakKiB("VmRSS:");
        state.ResumeTiming();
        auto field = reopen(path, folder);
        state.PauseTiming();
        peakAbove = std::max(peakAbove, peakKiB() - held);
        if (!field) state.SkipWithError("the book file could not be read");
        if (inodeOf(folder) != before) ++counted;
        topLine = field ? field->scrollPosition() : 0;
        characters = field ? field->textLength() : 0;
        copies += field ? field->textCopiesForCounting() : 0;
        field.reset();
        state.ResumeTiming();
    }
    state.counters["counted"] = double(counted) / double(state.iterations());
    state.counters["top_line"] = topLine;
    state.counters["peak_above_MiB"] = double(peakAbove) / 1024;
    state.counters["text_MiB"] = 2.0 * characters / (1024 * 1024);
    state.counters["copies"] = double(copies) / double(state.iterations());
}
BENCHMARK(BM_ReopenFourFifthsIn)
    ->ArgNames({"cache", "copies"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 16})
    ->Args({1, 16})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Putting sixteen War and Peaces (a million paragraphs) into a document as
// the field does on opening the book: the file's bytes decoded a stretch at
// a time into an empty document of the field's kind (plain-text layout, no
// undo). cursor 0 fills it as the field does; cursor 1 inserts each stretch
// with a text cursor, the way before, for comparison. Every iteration builds
// a new document; letting it go is untimed.
void BM_FillDocument16x(benchmark::State& state) {
    if (!haveBook(state)) return;
    QFile file(madeBookFile(16));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the book file could not be made");
        return;
    }
    const QByteArray bytes = file.readAll();
    const bool cursor = state.range(0) != 0;
    int paragraphs = 0;
    for (auto _ : state) {
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
        document->setUndoRedoEnabled(false);
        if (!cursor) {
            book_field::DocumentFill fill(document.get());
            platform::decodeTextInStretches(
                bytes, [&fill] { fill.restart(); },
                [&fill](const QString& stretch) { fill.append(stretch); });
            fill.finish();
        } else {
            QTextCursor end(document.get());
            end.beginEditBlock();
            platform::decodeTextInStretches(
                bytes, [&end] { end.select(QTextCursor::Document), end.removeSelectedText(); },
                [&end](const QString& stretch) { end.insertText(stretch); });
            end.endEditBlock();
        }
        state.PauseTiming();
        paragraphs = document->blockCount();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["paragraphs"] = paragraphs;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_FillDocument16x)
    ->ArgName("cursor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Counting the display lines of every paragraph of War and Peace as the
// field wraps them (18 points, a line of 811 pixels), on one thread: layout:1
// lays each paragraph out as the field would, layout:0 counts it with the
// font's measures, laying out only what that cannot follow. Each iteration
// counts every paragraph; once timing is done, the lines counted are checked
// against a layout of every paragraph.
void BM_CountLinesOfEveryParagraph(benchmark::State& state) {
    if (!haveBook(state)) return;
    const bool layOut = state.range(0) != 0;
    static const QStringList paragraphs = [] {
        QStringList all;
        for (const QString& p : QString(bookText())
                                    .remove(QLatin1Char('\r'))
                                    .split(QRegularExpression(QStringLiteral("\n\\s*\n"))))
            all.append(p.simplified());
        return all;
    }();
    book_field::BookTextField field;
    field.setTextSize(18);
    QFont font = field.document()->defaultFont();
    QTextOption option = field.document()->defaultTextOption();
    constexpr qreal Width = 811;
    qint64 lines = 0;
    qint64 laidOut = 0;
    for (auto _ : state) {
        const auto count = layOut ? nullptr : book_field::WrapCount::make(font, option, Width);
        lines = 0;
        laidOut = 0;
        for (const QString& p : paragraphs) {
            int n = count ? count->linesOf(QStringView(p)) : 0;
            if (n == 0) {
                n = book_field::laidOutLines(p, font, option, Width);
                ++laidOut;
            }
            lines += n;
        }
        benchmark::DoNotOptimize(lines);
    }
    qint64 laidOutEverywhere = 0;
    for (const QString& p : paragraphs)
        laidOutEverywhere += book_field::laidOutLines(p, font, option, Width);
    if (lines != laidOutEverywhere) state.SkipWithError("the lines differ from a layout's");
    state.counters["lines"] = double(lines);
    state.counters["laid_out"] = double(laidOut);
    state.counters["paragraphs"] = double(paragraphs.size());
}
BENCHMARK(BM_CountLinesOfEveryParagraph)
    ->ArgName("layout")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
