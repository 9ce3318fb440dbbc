// Look-ups in the installed WordNet: the first one after start, which opens
// the index and the data file, and warm ones over a mix of words (found as
// typed, found by a base form, and unknown).
#include "dictionary/dictionary_service.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

using dictionary::DictionaryService;

namespace {

void dropFromPageCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

bool wordNetInstalled(benchmark::State& state) {
    const dictionary::DictionaryPaths paths = DictionaryService::defaultPaths();
    if (QFile::exists(paths.index) && QFile::exists(paths.data)) return true;
    state.SkipWithError("WordNet is not installed");
    return false;
}

void BM_FirstLookup(benchmark::State& state) {
    if (!wordNetInstalled(state)) return;
    const dictionary::DictionaryPaths paths = DictionaryService::defaultPaths();
    DictionaryService service;
    for (auto _ : state) {
        state.PauseTiming();
        // As after a reboot: the files are read from the disk, not from the
        // page cache the previous iteration filled.
        for (const QString& file : {paths.index, paths.data})
            dropFromPageCache(file);
        for (const QFileInfo& file : QDir(paths.morphology).entryInfoList(QDir::Files))
            dropFromPageCache(file.filePath());
        service.usePaths(paths);
        state.ResumeTiming();
        benchmark::DoNotOptimize(service.textDefinition(QStringLiteral("serendipity")));
    }
}
BENCHMARK(BM_FirstLookup)->Unit(benchmark::kMillisecond);

void BM_WarmLookup(benchmark::State& state) {
    if (!wordNetInstalled(state)) return;
    const QString words[] = {QStringLiteral("serendipity"), QStringLiteral("run"),
                             QStringLiteral("happy"),       QStringLiteral("zebra"),
                             QStringLiteral("abacus"),      QStringLiteral("xyzzy")};
    DictionaryService service;
    for (const QString& w : words)
        service.textDefinition(w);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(service.textDefinition(words[i++ % std::size(words)]));
}
BENCHMARK(BM_WarmLookup)->Unit(benchmark::kMicrosecond);

// A word with no entry of its own, found through the exception lists.
void BM_WarmLookupInflected(benchmark::State& state) {
    if (!wordNetInstalled(state)) return;
    DictionaryService service;
    service.textDefinition(QStringLiteral("ran"));
    for (auto _ : state)
        benchmark::DoNotOptimize(service.textDefinition(QStringLiteral("ran")));
}
BENCHMARK(BM_WarmLookupInflected)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
