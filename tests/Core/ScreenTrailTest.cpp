// Where drawing has landed on the screen: the cells a triangle may touch, the
// whole screen when nothing can say what it holds, and the marked cells as
// few rectangles.
#include "Core/ScreenTrail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Rects = std::vector<Vector4<int>>;

// A 64 by 48 screen (4 by 3 cells) that kept its last frame, nothing marked.
void FreshFrame()
{
    CScreenTrail::BeginFrame(Vector2<int>(1, 1), true);
    CScreenTrail::BeginFrame(Vector2<int>(64, 48), true);
    CScreenTrail::Restart();
}

void Quad(float x0, float y0, float x1, float y1)
{
    CScreenTrail::MarkTriangle(Vector2<float>(x0, y0), Vector2<float>(x1, y0), Vector2<float>(x1, y1));
    CScreenTrail::MarkTriangle(Vector2<float>(x0, y0), Vector2<float>(x1, y1), Vector2<float>(x0, y1));
}
} // namespace

TEST(ScreenTrail, MarksTheCellsATriangleMayTouchAPixelWider)
{
    struct Case
    {
        const char* what;
        Vector4<float> quad;
        Rects expected;
    };
    const Case cases[] = {
        {"inside one cell", {20, 20, 28, 28}, {{16, 16, 16, 16}}},
        {"a pixel from the next cell reaches it", {20, 20, 31.5f, 28}, {{16, 16, 32, 16}}},
        {"across a row of cells", {2, 34, 60, 40}, {{0, 32, 64, 16}}},
        {"a column, rows merged", {40, 2, 44, 46}, {{32, 0, 16, 48}}},
        {"off the screen", {70, 50, 90, 60}, {}},
        {"partly off, clipped to the screen", {-30, -30, 8, 8}, {{0, 0, 16, 16}}},
    };
    for (const Case& c : cases)
    {
        FreshFrame();
        Quad(c.quad.x, c.quad.y, c.quad.z, c.quad.w);
        EXPECT_FALSE(CScreenTrail::IsWhole()) << c.what;
        EXPECT_EQ(CScreenTrail::Rectangles(), c.expected) << c.what;
    }

    // A thin diagonal marks a staircase of cells, not its bounding box.
    FreshFrame();
    CScreenTrail::MarkTriangle(Vector2<float>(2, 2), Vector2<float>(62, 46), Vector2<float>(60, 46));
    EXPECT_EQ(CScreenTrail::Rectangles(), (Rects{{0, 0, 32, 16}, {16, 16, 32, 16}, {32, 32, 32, 16}}));
}

TEST(ScreenTrail, TheWholeScreenWhenNothingSaysWhatItHolds)
{
    FreshFrame();
    Quad(1, 1, 5, 5);
    ASSERT_FALSE(CScreenTrail::IsWhole());
    // A back buffer that was not kept holds nothing known.
    CScreenTrail::BeginFrame(Vector2<int>(64, 48), false);
    EXPECT_TRUE(CScreenTrail::IsWhole());
    EXPECT_TRUE(CScreenTrail::Rectangles().empty());
    // Restarting follows anew; a new screen size starts from the whole again.
    CScreenTrail::Restart();
    EXPECT_FALSE(CScreenTrail::IsWhole());
    EXPECT_TRUE(CScreenTrail::Rectangles().empty());
    CScreenTrail::BeginFrame(Vector2<int>(80, 48), true);
    EXPECT_TRUE(CScreenTrail::IsWhole());

    // A corner that is no number, or a call that marks it all.
    FreshFrame();
    CScreenTrail::MarkTriangle(Vector2<float>(1, 1), Vector2<float>(NAN, 3), Vector2<float>(5, 5));
    EXPECT_TRUE(CScreenTrail::IsWhole());
    FreshFrame();
    CScreenTrail::MarkWhole();
    EXPECT_TRUE(CScreenTrail::IsWhole());

    // An empty screen (no frame size known) is always the whole of it.
    CScreenTrail::BeginFrame(Vector2<int>(0, 0), true);
    CScreenTrail::Restart();
    EXPECT_TRUE(CScreenTrail::IsWhole());
}

TEST(ScreenTrail, FollowsOnlyWhileAFrameIsUnderWay)
{
    FreshFrame();
    EXPECT_TRUE(CScreenTrail::IsFollowing());
    CScreenTrail::EndFrame();
    EXPECT_FALSE(CScreenTrail::IsFollowing());
    // What was marked stays for the next frame's show.
    Quad(1, 1, 5, 5);
    CScreenTrail::BeginFrame(Vector2<int>(64, 48), true);
    EXPECT_EQ(CScreenTrail::Rectangles(), (Rects{{0, 0, 16, 16}}));
}
