// CBoardEmboss: the relief of the puzzle's picture as a page turns over it:
// the overlay pane's own dimples, bumps under the frog, the fly and every
// knob, and one in the top right corner where the score card sits.
#pragma once

#include "Puzzle/PuzzleHooks.h"

#include <vector>

class CBoardEmboss
{
public:
    // The points in screen pixels of the current view, radii scaled with
    // its pixels.
    static void Gather(std::vector<CEmbossPoint>& out);
    // Hands the puzzle the gatherer. Done once before main.
    static void Connect();
};
