// The win's delayed celebration; see WinReward.h.
#include "Puzzle/WinReward.h"

#include "Core/Game.h"
#include "Puzzle/Puzzle.h"

namespace
{
CWinReward::PetalGun s_petalGun = nullptr;
} // namespace

void CWinReward::SetPetalGun(PetalGun gun)
{
    s_petalGun = gun;
}

CWinReward::CWinReward(const CPuzzle& won) : m_forPuzzle(true), m_load(won.GetLoadCounter())
{
}

void CWinReward::Invoke()
{
    if (m_forPuzzle)
    {
        const CPuzzle* puzzle = CPuzzle::Exists();
        if (!puzzle || puzzle->GetLoadCounter() != m_load || puzzle->GetCurrentPose() != puzzle->GetGoal())
            return;
    }
    if (s_petalGun)
        s_petalGun();
    else
        // Without petals nothing else says that the celebration is over;
        // the replay's button waits for that word.
        CGame::Get()->PostCommand("petalsthrown");
    CGame::Get()->PostCommand("puzzlewon");
}
