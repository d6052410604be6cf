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
    CGame::Get()->PostCommand("puzzlewon");
}
