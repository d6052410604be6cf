// The loading screen's droplet row: which droplets show after n frames, the
// sprite frames they use and where they stand (the same every run).
#include "App/Loading.h"

#include <gtest/gtest.h>

TEST(Loading, TheRowFillsOnePerFrameAndThenDrainsFromTheLeft)
{
    // Up to 16 steps `end` counts the droplets; beyond that `first` climbs by one a step. At 32
    // the two meet and the row is empty, and at 40 `first` (24) lies past `end` (16), so a range
    // may come back reversed.
    const struct
    {
        int steps;
        int first;
        int end;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {16, 0, 16}, {17, 1, 16}, {18, 2, 16}, {31, 15, 16}, {32, 16, 16},
                 {40, 24, 16}};
    for (const auto& c : cases)
    {
        // No case expects -1, so an output left unwritten fails.
        int first = -1;
        int end = -1;
        CLoading::VisibleDroplets(c.steps, first, end);
        EXPECT_EQ(first, c.first) << c.steps;
        EXPECT_EQ(end, c.end) << c.steps;
    }
}

TEST(Loading, SpriteFramesAreCellsOfTheSheetsLowerHalf)
{
    const float* f0 = CLoading::DropletFrame(0);
    const float expected0[8] = {0.0f, 0.5f, 0.25f, 0.5f, 0.0f, 0.75f, 0.25f, 0.75f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(f0[i], expected0[i]) << i;
    // Four x, y corners with cells a quarter wide and high: frame 6 is column 2 of the second row,
    // hence 0.5 to 0.75 across and 0.75 to 1 down.
    const float* f6 = CLoading::DropletFrame(6);
    const float expected6[8] = {0.5f, 0.75f, 0.75f, 0.75f, 0.5f, 1.0f, 0.75f, 1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(f6[i], expected6[i]) << i;
    EXPECT_EQ(CLoading::DropletFrameOf(0), 0);
    EXPECT_EQ(CLoading::DropletFrameOf(1), 5);
    EXPECT_EQ(CLoading::DropletFrameOf(2), 2);
}

TEST(Loading, DropletsStandInARowNearTheBottomAtFixedHeights)
{
    for (int i = 0; i < CLoading::kDroplets; ++i)
    {
        const Vector2<float> at = CLoading::DropletPosition(i);
        // Index 0 stands at -0.8 and index 15 at 0.8.
        EXPECT_FLOAT_EQ(at.x, static_cast<float>(i) / 15.0f * 1.6f - 0.8f) << i;
        EXPECT_GE(at.y, -0.66f) << i;
        EXPECT_LT(at.y, -0.53f) << i;
        // Asking again must not advance a random sequence.
        EXPECT_EQ(CLoading::DropletPosition(i), at) << i;
    }
    // Seeded with 0, MT19937 first gives 2357136044.
    EXPECT_FLOAT_EQ(CLoading::DropletPosition(0).y, static_cast<float>(2357136044.0 / 4294967296.0 * 0.13 - 0.66));
}
