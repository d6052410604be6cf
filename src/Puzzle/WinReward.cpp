// The win's delayed celebration; see WinReward.h.
#include "Puzzle/WinReward.h"

#include "Core/Game.h"

namespace
{
CWinReward::PetalGun s_petalGun = nullptr;
} // namespace

void CWinReward::SetPetalGun(PetalGun gun)
{
    s_petalGun = gun;
}

void CWinReward::Invoke()
{
    if (s_petalGun)
        s_petalGun();
    else
        // Without petals nothing else says that the celebration is over;
        // the replay's button waits for that word.
        CGame::Get()->PostCommand("petalsthrown");
    CGame::Get()->PostCommand("puzzlewon");
}
