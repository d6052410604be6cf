// What the skeleton asks of the puzzle being played: its current stance, its
// knobs, and the committing, undoing and redoing of moves. The puzzle
// registers itself while it exists; with none the skeleton finds no knobs and
// commits nothing.
#pragma once

#include "Core/Vector.h"
#include "Puzzle/Pose.h"

class CSkeleton;

class CSkeletonPuzzle
{
public:
    virtual ~CSkeletonPuzzle() = default;

    virtual CPose GetCurrentPose() const = 0;
    // The first enabled knob closer than "puzzle/closeenough" to the point:
    // true with its position in `knob`.
    virtual bool FindKnobNear(const Vector2<float>& point, Vector2<float>& knob) const = 0;
    // Every cell of the stance holds an enabled knob.
    virtual bool AllFeetOnKnobs(CPose pose) const = 0;
    // Snaps the feet onto their knobs and records the stance they make; false
    // (nothing recorded) when a foot has no knob close enough.
    virtual bool CommitMove(CSkeleton& skeleton) = 0;
    // The stance to show next.
    virtual CPose Undo() = 0;
    virtual CPose Redo() = 0;

    // The registered puzzle, else the live CPuzzle, else null.
    static CSkeletonPuzzle* Get();
    // The puzzle calls this with itself when made and with null when dying.
    static void Set(CSkeletonPuzzle* puzzle);

    // Fills the puzzle's hooks that fall to the skeleton while nothing else
    // has: letting go of a held foot, and the win's lunge (and its end) in
    // place of the frog's tongue. Done before main.
    static void HookPuzzle();

    // Whether an enabled knob lies near the point.
    bool HasKnobNear(const Vector2<float>& point) const
    {
        Vector2<float> knob;
        return FindKnobNear(point, knob);
    }
};
