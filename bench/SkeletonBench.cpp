// One tick of the frog's skeleton while a finger drags a foot back and forth
// between two of its legal cells, so that every tick walks the foot and
// relaxes the body (target: under 50 microseconds of processor time).
#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonHost.h"
#include "Puzzle/SkeletonPuzzle.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Knobs on every cell, and a history that only ever holds the start: the
// bench measures the drag, not the bookkeeping.
class COpenBoard : public CSkeletonPuzzle
{
public:
    explicit COpenBoard(CPose start) : m_pose(start) {}
    CPose GetCurrentPose() const override { return m_pose; }
    bool FindKnobNear(const Vector2<float>& point, Vector2<float>& knob) const override
    {
        knob = Vector2<float>(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f));
        const Vector2<float> d = knob - point;
        return knob.x >= 0 && knob.y >= 0 && knob.x <= 7 && knob.y <= 7 && d.Dot(d) < 0.0625f;
    }
    bool AllFeetOnKnobs(CPose) const override { return true; }
    bool CommitMove(CSkeleton&) override { return true; }
    CPose Undo() override { return m_pose; }
    CPose Redo() override { return m_pose; }

private:
    CPose m_pose;
};

// The finger stays down throughout; nothing is shown or heard.
class CHeldFinger : public CSkeletonHost
{
public:
    bool IsButtonDown() override { return true; }
};

void BM_SkeletonTickWhileDragging(benchmark::State& state)
{
    CFileSystem::Get();
    if (CMoveMap::Get()->IsEmpty())
    {
        state.SkipWithError("the move table is empty");
        return;
    }
    const CPose start(0x44422422u); // hands on (2, 2), (4, 2); feet on (2, 4), (4, 4)
    COpenBoard board(start);
    CHeldFinger finger;
    CSkeletonPuzzle::Set(&board);
    CSkeletonHost::Set(&finger);
    {
        CRefPtr<CSkeleton> skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
        if (!skeleton->Load("species/green"))
        {
            state.SkipWithError("species/green did not load");
        }
        else
        {
            skeleton->SetPose(start);
            const unsigned foot = 3;
            const Vector2<float> from(4, 4);
            std::vector<Vector2<float>> reach;
            CMoveMap::Get()->GetReachableCells(start, static_cast<int>(foot), reach);
            Vector2<float> to = reach.back();
            for (const Vector2<float>& c : reach)
                if ((c - from).Length() > (to - from).Length())
                    to = c;
            skeleton->OnPress(from * 40.0f, from);
            // Past the tap window, so the finger leads the foot freely.
            CFrameClock::Advance(10000);
            int tick = 0;
            for (auto _ : state)
            {
                state.PauseTiming();
                const float f = 0.5f - 0.5f * std::cos(static_cast<float>(tick++) * 0.15f);
                const Vector2<float> at = from + (to - from) * f;
                skeleton->OnMove(at * 40.0f, at);
                CFrameClock::Advance(25);
                state.ResumeTiming();
                skeleton->Tick(0.025f);
            }
            state.counters["joints"] = skeleton->GetJointCount();
            if (skeleton->GetHeldFoot() != static_cast<int>(foot))
                state.SkipWithError("the foot was let go");
        }
    }
    CSkeletonPuzzle::Set(nullptr);
    CSkeletonHost::Set(nullptr);
}
BENCHMARK(BM_SkeletonTickWhileDragging)->Unit(benchmark::kMicrosecond);
} // namespace
