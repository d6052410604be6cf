// The hints' search on the set's last puzzle (among the hardest, on a large
// board): the next-step hint from the start, where the stored solution is
// followed, and from a stance a few moves off it, where the way back and the
// joins are searched. It runs on a tap, so a frame's worth (25 ms) is the
// most it may take.
#include "Core/FileSystem.h"
#include "Puzzle/Hints.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Puzzle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const char* const kPuzzle = "puzzle1119";

// Loads the puzzle and walks `aside` legal moves off its start that the
// solution does not take.
bool Prepare(int aside)
{
    CMoveMap::Get();
    CPuzzle* puzzle = CPuzzle::Get();
    if (!puzzle->Load(kPuzzle) || puzzle->GetSolution().size() < 2)
        return false;
    puzzle->Restore(0);
    std::vector<Vector2<float>> cells;
    const std::vector<CPose>& solution = puzzle->GetSolution();
    for (int step = 0; step < aside; ++step)
    {
        const CPose at = puzzle->GetCurrentPose();
        bool moved = false;
        for (unsigned foot = 0; foot < CPose::kFeet && !moved; ++foot)
        {
            CMoveMap::Get()->GetReachableCells(at, static_cast<int>(foot), cells);
            for (size_t i = 1; i < cells.size() && !moved; ++i)
            {
                CPose next = at;
                next.SetCell(foot, Vector2<int>(static_cast<int>(cells[i].x), static_cast<int>(cells[i].y)));
                bool onSolution = false;
                for (CPose p : solution)
                    onSolution = onSolution || p == next;
                moved = !onSolution && puzzle->IsLegalStep(at, next) && puzzle->CommitPose(next);
            }
        }
    }
    return true;
}

void BM_HintFromStance(benchmark::State& state)
{
    if (!Prepare(static_cast<int>(state.range(0))))
    {
        state.SkipWithError("the puzzle did not load");
        return;
    }
    CHints* hints = CHints::Get();
    for (auto _ : state)
    {
        hints->SetLevel(2);
        benchmark::DoNotOptimize(hints->PickHint());
    }
    state.counters["path"] = static_cast<double>(hints->GetPath().size());
}
BENCHMARK(BM_HintFromStance)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
} // namespace
