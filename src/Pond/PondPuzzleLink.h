// CPondPuzzleLink: how the puzzle and its pond reach each other. The puzzle
// lives in the display-free layer and holds its pond as a plain counted
// object, so the pond side fills the puzzle's hooks (make the pond of a
// template, lay it out again, play its music, shift the board's view), and
// the board reads the puzzle's knobs, stances and change counter through the
// pond's own hooks. Nothing here makes a puzzle: without one the board is
// bare.
#pragma once

#include "Pond/PondCreatures.h"

class CPondPuzzleLink
{
public:
    // Fills both sides' hooks; done once before main.
    static void Install();

    // The board state of the puzzle that exists, enabling the knobs under its
    // stance marks as it reads them; false without a puzzle.
    static bool ReadBoard(CBoardState& state);
    static bool ViewShift(Vector2<float>& shift);
};
