// The celebration a short while after a win: the petal gun fires and the game
// posts "puzzlewon", on which the interface reacts. The puzzle queues it on
// the delayed calls when it wins.
#pragma once

#include "Core/Base.h"

class CWinReward : public CCallback
{
public:
    // What fires the petals. The petals live above the puzzle code, so they
    // hand it in; without one the reward posts "petalsthrown" itself, so the
    // replay is still offered.
    using PetalGun = void (*)();
    static void SetPetalGun(PetalGun gun);

    void Invoke() override;
};
