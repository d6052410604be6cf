// The tutorial on screen: its panes made from markup and timed on the
// "global" clock (so they move while play is held), the blur behind them,
// the demonstration finger and its shadow, and the real pointer that the
// demonstration blocks and drives. The tutorial's steps run without a
// display; this part carries them out on the screen.
#pragma once

class CInstructionsScreen
{
public:
    // Fills the tutorial's hooks of the puzzle. Done once before main.
    static void Connect();
};
