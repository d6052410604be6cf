// The registered puzzle; see SkeletonPuzzle.h.
#include "Puzzle/SkeletonPuzzle.h"

namespace
{
CSkeletonPuzzle* s_puzzle = nullptr;
} // namespace

CSkeletonPuzzle* CSkeletonPuzzle::Get()
{
    return s_puzzle;
}

void CSkeletonPuzzle::Set(CSkeletonPuzzle* puzzle)
{
    s_puzzle = puzzle;
}
