// The move table: loading the binary form, and the reach query the skeleton
// makes whenever a foot is grabbed (targets: load under 20 ms, a query under
// 1 microsecond).
#include "Core/FileSystem.h"
#include "Puzzle/MoveMap.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
std::string TablePath()
{
    return CFileSystem::Get()->GetDataRoot() + "/movemap.mvm";
}

void BM_MoveMapLoadBinary(benchmark::State& state)
{
    CMoveMap* map = CMoveMap::Get();
    const std::string path = TablePath();
    for (auto _ : state)
    {
        const bool loaded = map->LoadBinary(path);
        benchmark::DoNotOptimize(loaded);
        if (!loaded)
        {
            state.SkipWithError("movemap.mvm did not load");
            break;
        }
    }
    state.counters["entries"] = static_cast<double>(map->GetTable().size());
}
BENCHMARK(BM_MoveMapLoadBinary)->Unit(benchmark::kMillisecond);

void BM_MoveMapReachableCells(benchmark::State& state)
{
    CMoveMap* map = CMoveMap::Get();
    // Every stance of the table, laid one cell in from the board's corner.
    std::vector<CPose> stances;
    for (const auto& entry : map->GetTable())
    {
        CPose live;
        for (unsigned i = 0; i < CPose::kFeet; ++i)
            live.SetCell(i, entry.first.GetCell(i) + Vector2<int>(1, 1));
        stances.push_back(live);
    }
    if (stances.empty())
    {
        state.SkipWithError("the move table is empty");
        return;
    }
    std::vector<Vector2<float>> cells;
    cells.reserve(64);
    size_t i = 0;
    for (auto _ : state)
    {
        map->GetReachableCells(stances[i % stances.size()], static_cast<int>(i & 3), cells);
        benchmark::DoNotOptimize(cells.data());
        ++i;
    }
}
BENCHMARK(BM_MoveMapReachableCells)->Unit(benchmark::kNanosecond);
} // namespace
