// The replay on screen: its button, the captured picture wiped over the
// scene between two edge strips and faded away, the border while the picture
// is taken, the sounds of the feet, and the pond's "overlay" layer hidden
// while the frog replays. The replay's states run without a display; this
// part draws them.
#pragma once

class CReplayScreen
{
public:
    // Fills the replay's hooks of the puzzle. Done once before main.
    static void Connect();
};
