// Computes the move table from a loaded rig: which stances the frog can stand
// in (judged by relaxing the game's own skeleton pinned on the four cells),
// the rest shape of each, and which single-foot moves join them.
//
// A legal stance: four distinct cells at most kMaxSpan + 1 cells wide and high,
// hands in rows above both feet, each left limb left of its right partner, every
// pair of feet no farther apart than the bones between them allow, and the rig
// pinned on the cells relaxing within its bone lengths and ligament limits with
// its body still facing up the board.
// A legal move takes one foot at most two cells along each axis (not two along
// both) to a cell that makes another legal stance; every move is reversible
// because legality belongs to stances and the step limit is symmetric.
#pragma once

#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"

#include <string>
#include <vector>

class CMoveTableBuilder
{
public:
    // The widest stance, in cells between the outer feet: as far as the rig's
    // bones reach (the frog stands 3 cells wide at rest and stretches to 4), so
    // the frog can reach across a gap in the knobs. The game lays stored
    // stances onto a copy of the live stance centred on the board; up to a span
    // of 5 the room left on either side of it holds every legal step, so no
    // legal move is lost there.
    static constexpr int kMaxSpan = 4;

    // `rig` is the skeleton the game loads for the species; the builder moves
    // its joints about while it works.
    explicit CMoveTableBuilder(CSkeleton& rig);

    // True when a foot may step from one cell to the other.
    static bool IsStep(const Vector2<int>& from, const Vector2<int>& to);
    // The normalised stance of four cells given with any (signed) coordinates;
    // false when they do not fit a stance at the corner.
    static bool Normalise(const Vector2<int> (&cells)[CPose::kFeet], CPose& out);

    // Whether a normalised stance is legal; when it is and `rest` is given, the
    // relaxed joints (feet exactly on their cells), quantised to 1/4096 cell so
    // that both file forms hold them exactly.
    // Legal only when its mirror image (x reflected within the stance, left and
    // right limbs exchanged) is legal too.
    bool IsLegal(CPose stance, std::vector<Vector2<float>>* rest);
    // The mirror image of a normalised stance, normalised.
    static CPose Mirror(CPose stance);

    // The whole table. Deterministic: the same rig gives the same table.
    CMoveMap::Table Build();

    // The cells `foot` of a live stance may move to by the rules above, in
    // row-major order of the step; they may lie off the board. Uses the legal
    // stances of `table`.
    static void ReachCells(const CMoveMap::Table& table, CPose live, unsigned foot, std::vector<Vector2<int>>& out);

private:
    bool IsLegalAlone(CPose stance, std::vector<Vector2<float>>* rest);
    bool Relax(CPose stance);

    CSkeleton& m_rig;
    std::vector<Vector2<float>> m_restShape;  // the joints as the document places them
    Vector2<float> m_restFeetCentre;
};
