// The celebration a short while after a win: the petal gun fires and the game
// posts "puzzlewon", on which the interface reacts. The puzzle queues it on
// the delayed calls when it wins.
#pragma once

#include "Core/Base.h"

#include <cstdint>

class CPuzzle;

class CWinReward : public CCallback
{
public:
    // What fires the petals. The petals live above the puzzle code, so they
    // hand it in; without one the reward posts "petalsthrown" itself, so the
    // replay is still offered.
    using PetalGun = void (*)();
    static void SetPetalGun(PetalGun gun);

    // A reward for no puzzle in particular always fires.
    CWinReward() = default;
    // The reward for the puzzle as it stands now, at its goal: it fires only
    // if, when it comes due, that puzzle is still loaded and at its goal. A
    // player quick to "Hop on" or to start again is past the win by then,
    // and petals over the next puzzle would take its first tap for the menu.
    explicit CWinReward(const CPuzzle& won);

    void Invoke() override;

private:
    bool m_forPuzzle = false;
    uint32_t m_load = 0;
};
