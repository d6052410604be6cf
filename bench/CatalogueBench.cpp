// The puzzle catalogue: listing a folder of 1,000 puzzles among 200 other
// files at start-up, and storing a win's result into preferences that already
// hold a record for every puzzle.
#include "Core/FileSystem.h"
#include "Core/Preferences.h"
#include "Core/InstallDir.h"
#include "Puzzle/Puzzles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Both benchmarks call Shared() before their timed loops; the first call builds a temporary
// install directory and later calls reuse it. The scan reads its puzzle folder through the
// CPuzzles singleton, while the record benchmark passes results for the same puzzle names the
// fixture stored in the preferences. The directory is removed when the program exits normally.
constexpr int kPuzzles = 1000;

// An install directory with its puzzle folder, made once for every benchmark.
struct Fixture
{
    Fixture()
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        // On failure dir stays empty, and the destructor then removes nothing.
        char pattern[] = "/tmp/cataloguebench.XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        const std::string folder = dir + "/data/puzzle/";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kPuzzles; ++i)
            std::ofstream(folder + "puzzle" + std::to_string(1000 + i) + ".xml") << "<puzzle/>";
        for (int i = 0; i < 200; ++i)
            std::ofstream(folder + "notes" + std::to_string(i) + ".txt") << "x";
        PlatformSetInstallDir(dir + "/");
        CFileSystem::Get();
        for (int i = 0; i < kPuzzles; ++i)
            CPreferences::Get()->SetText("puzzle" + std::to_string(1000 + i), "20,0.500000,60.000000,1,0");
    }
    ~Fixture()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    std::string dir;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_CatalogueScan(benchmark::State& state)
{
    Shared();
    for (auto _ : state)
    {
        CPuzzles::Get()->Scan();
        benchmark::DoNotOptimize(CPuzzles::Get()->GetNames().size());
    }
    // Exactly 1,000 names must remain however often the loop ran: the text files must stay out and
    // repeated scans must not add up.
    if (CPuzzles::Get()->GetNames().size() != static_cast<size_t>(kPuzzles))
        state.SkipWithError("wrong catalogue size");
}
BENCHMARK(BM_CatalogueScan)->Unit(benchmark::kMicrosecond);

void BM_CatalogueRecordResult(benchmark::State& state)
{
    Shared();
    CPuzzles* puzzles = CPuzzles::Get();
    CPuzzles::Result result;
    result.moves = 18;
    result.seconds = 45.0f;
    int i = 0;
    for (auto _ : state)
    {
        // Scores run from 0.5 to 0.999: iteration 1234 gives puzzle1234 a score of 0.5 + 0.234 =
        // 0.734.
        result.score = 0.5f + 0.001f * static_cast<float>(i % 500);
        puzzles->RecordResult("puzzle" + std::to_string(1000 + i % kPuzzles), result, 3);
        ++i;
    }
}
BENCHMARK(BM_CatalogueRecordResult)->Unit(benchmark::kMicrosecond);
} // namespace
