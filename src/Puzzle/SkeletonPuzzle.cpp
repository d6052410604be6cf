// The puzzle the skeleton plays on: one registered by hand (tests), else the
// live CPuzzle while the "maingame" scope holds one. Also the puzzle's
// reactions that fall to the skeleton until the frog's body takes them over:
// a held foot is let go, and the win's tongue throw is the skeleton's lunge.
#include "Puzzle/SkeletonPuzzle.h"

#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

namespace
{
CSkeletonPuzzle* s_puzzle = nullptr;

class CLivePuzzle final : public CSkeletonPuzzle
{
public:
    CPose GetCurrentPose() const override { return CPuzzle::Get()->GetCurrentPose(); }
    bool FindKnobNear(const Vector2<float>& point, Vector2<float>& knob) const override
    {
        const CPuzzle::CKnob* found = CPuzzle::Get()->FindKnobNear(point);
        if (found)
            knob = found->position;
        return found != nullptr;
    }
    bool AllFeetOnKnobs(CPose pose) const override { return CPuzzle::Get()->AllFeetOnKnobs(pose); }
    bool CommitMove(CSkeleton& skeleton) override { return CPuzzle::Get()->CommitMove(skeleton); }
    CPose Undo() override { return CPuzzle::Get()->Undo(); }
    CPose Redo() override { return CPuzzle::Get()->Redo(); }
};

CSkeleton* LiveSkeleton()
{
    CPuzzle* puzzle = CPuzzle::Exists();
    return puzzle ? puzzle->GetSkeleton() : nullptr;
}

const bool s_hooked = (CSkeletonPuzzle::HookPuzzle(), true);
} // namespace

void CSkeletonPuzzle::HookPuzzle()
{
    // Hooks another part has filled first stay its own.
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    if (!hooks.dropFoot)
        hooks.dropFoot = [] {
            if (CSkeleton* skeleton = LiveSkeleton())
                skeleton->Drop();
        };
    if (!hooks.throwTongue)
        hooks.throwTongue = [] {
            if (CSkeleton* skeleton = LiveSkeleton())
                skeleton->StartLunge();
        };
    if (!hooks.cancelTongue)
        hooks.cancelTongue = [] {
            if (CSkeleton* skeleton = LiveSkeleton())
                skeleton->StopLunge();
        };
}

CSkeletonPuzzle* CSkeletonPuzzle::Get()
{
    if (s_puzzle)
        return s_puzzle;
    if (CPuzzle::Exists())
    {
        static CLivePuzzle live;
        return &live;
    }
    return nullptr;
}

void CSkeletonPuzzle::Set(CSkeletonPuzzle* puzzle)
{
    s_puzzle = puzzle;
}
