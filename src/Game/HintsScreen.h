// The hints on screen: the ghost frog over the board and the round hint
// button. The hints decide what to show without a display; this part draws
// it, and tells them where the frog's feet are on the screen.
#pragma once

class CHintsScreen
{
public:
    // Fills the hints' hooks of the puzzle and the board's ghost hook. Done
    // once before main.
    static void Connect();
};
