// The puzzle: loading a document (target: under 5 ms) and committing a move,
// both on the generated set; and the generator's time for the whole set.
#include "Core/FileSystem.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Puzzle.h"
#include "PuzzleGenerator.h"

#include <benchmark/benchmark.h>

namespace
{
// The set's last puzzle: among the hardest, on one of the larger boards.
const char* const kPuzzle = "puzzle1119";

void BM_PuzzleLoad(benchmark::State& state)
{
    CMoveMap::Get();
    CPuzzle* puzzle = CPuzzle::Get();
    for (auto _ : state)
    {
        const bool loaded = puzzle->Load(kPuzzle);
        benchmark::DoNotOptimize(loaded);
        if (!loaded)
        {
            state.SkipWithError("the puzzle did not load");
            break;
        }
    }
    state.counters["knobs"] = static_cast<double>(puzzle->GetKnobs().size());
}
BENCHMARK(BM_PuzzleLoad)->Unit(benchmark::kMillisecond);

void BM_PuzzleCommitMove(benchmark::State& state)
{
    CPuzzle* puzzle = CPuzzle::Get();
    if (!puzzle->Load(kPuzzle) || puzzle->GetSolution().size() < 2)
    {
        state.SkipWithError("the puzzle did not load");
        return;
    }
    puzzle->Restore(0);
    const CPose there = puzzle->GetSolution()[1];
    const CPose home = puzzle->GetSolution()[0];
    bool out = true;
    for (auto _ : state)
    {
        // A move and the move back (recorded as an undo), in turn.
        const bool committed = puzzle->CommitPose(out ? there : home);
        benchmark::DoNotOptimize(committed);
        out = !out;
    }
}
BENCHMARK(BM_PuzzleCommitMove)->Unit(benchmark::kMicrosecond);

void BM_PuzzleSetGenerate(benchmark::State& state)
{
    const CMoveMap& table = *CMoveMap::Get();
    size_t puzzles = 0;
    for (auto _ : state)
    {
        CPuzzleGenerator generator(table);
        puzzles = generator.Generate().size();
        benchmark::DoNotOptimize(puzzles);
    }
    state.counters["puzzles"] = static_cast<double>(puzzles);
}
BENCHMARK(BM_PuzzleSetGenerate)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
