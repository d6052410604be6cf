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

namespace
{
// What the picture was asked to show again, and whether it could.
Rects s_restored;
bool s_canRestore = true;
bool Restore(void*, const Rects& rectangles)
{
    s_restored.insert(s_restored.end(), rectangles.begin(), rectangles.end());
    return s_canRestore;
}

// A frame on the 64 by 48 screen whose picture, lying on `picture`, is
// shown again where the trail says (or whole when it cannot say).
void ShownFrame(bool kept = true, const Vector4<int>& picture = Vector4<int>(0, 0, 64, 48))
{
    CScreenTrail::BeginFrame(Vector2<int>(64, 48), kept);
    const Rects trail = CScreenTrail::Rectangles();
    const bool whole = CScreenTrail::IsWhole();
    static int owner;
    CScreenTrail::Shown(&owner, &Restore, picture, picture, whole ? nullptr : &trail);
    s_restored.clear();
}

// The holder `id` draws a quad with `look`: what it is asked to draw again.
Rects Hold(const void* id, size_t look, const Vector4<float>& quad, bool* partly = nullptr)
{
    Rects parts;
    const bool held = CScreenTrail::BeginHold(id, look, parts);
    if (partly)
        *partly = held;
    Quad(quad.x, quad.y, quad.z, quad.w);
    CScreenTrail::RestoreEntered();
    CScreenTrail::EndHold();
    return parts;
}
} // namespace

TEST(ScreenTrail, AHolderDrawsAgainOnlyWhereWhatLiesUnderItChanged)
{
    const int card = 0, other = 0;
    const Vector4<float> cardQuad(18, 18, 46, 30);  // cells x 1..2, y 1
    s_canRestore = true;
    ShownFrame(false);
    bool partly = true;
    Hold(&card, 1, cardQuad, &partly);
    EXPECT_FALSE(partly) << "new: drawn whole";
    CScreenTrail::EndFrame();

    // Still, nothing under it: nothing to draw, and its cells are not shown again.
    ShownFrame();
    EXPECT_EQ(Hold(&card, 1, cardQuad, &partly), Rects{});
    EXPECT_TRUE(partly);
    CScreenTrail::EndFrame();
    EXPECT_TRUE(CScreenTrail::Rectangles().empty());

    // Drawing lands on its cells before it: the picture is shown there
    // first, and the card draws again there only.
    ShownFrame();
    Quad(34, 20, 38, 24);
    CScreenTrail::RestoreEntered();
    EXPECT_EQ(s_restored, (Rects{{32, 16, 16, 16}}));
    EXPECT_EQ(Hold(&card, 1, cardQuad), (Rects{{32, 16, 16, 16}}));
    // After it, nothing is shown first; the cell is shown again next frame.
    s_restored.clear();
    Quad(20, 20, 24, 24);
    CScreenTrail::RestoreEntered();
    EXPECT_TRUE(s_restored.empty());
    CScreenTrail::EndFrame();
    ShownFrame();
    EXPECT_EQ(Hold(&card, 1, cardQuad), (Rects{{16, 16, 32, 16}}));
    CScreenTrail::EndFrame();

    // Changed (moved a cell up): its old cells are shown again, it draws whole.
    ShownFrame();
    EXPECT_EQ(Hold(&card, 2, Vector4<float>(18, 34, 46, 46), &partly), Rects{});
    EXPECT_FALSE(partly);
    EXPECT_EQ(s_restored, (Rects{{16, 16, 32, 16}}));
    CScreenTrail::EndFrame();

    // Two holders over one cell: it goes back to the trail each frame.
    ShownFrame();
    Hold(&card, 2, Vector4<float>(18, 34, 46, 46));
    Hold(&other, 7, Vector4<float>(34, 34, 62, 46));
    CScreenTrail::EndFrame();
    EXPECT_EQ(CScreenTrail::Rectangles(), (Rects{{32, 32, 16, 16}}));

    // A holder that does not draw in a frame gives its cells back; one
    // forgotten within a frame has them shown again at once.
    ShownFrame();
    Hold(&card, 2, Vector4<float>(18, 34, 46, 46));
    CScreenTrail::EndFrame();
    EXPECT_EQ(CScreenTrail::Rectangles(), (Rects{{32, 32, 32, 16}}));
    ShownFrame();
    CScreenTrail::Forget(&card);
    EXPECT_TRUE(CScreenTrail::Rectangles().empty());
    EXPECT_EQ(s_restored, (Rects{{16, 32, 16, 16}})) << "the one of its cells not shown this frame";
    CScreenTrail::EndFrame();

    // A picture that cannot be shown again leaves nothing known.
    ShownFrame(false);
    Hold(&card, 3, cardQuad);
    CScreenTrail::EndFrame();
    ShownFrame();
    s_canRestore = false;
    Quad(20, 20, 24, 24);
    CScreenTrail::RestoreEntered();
    EXPECT_TRUE(CScreenTrail::IsWhole());
    s_canRestore = true;
    CScreenTrail::EndFrame();
}

TEST(ScreenTrail, AHolderDrawsEveryFrameWhatReachesOutOfThePicture)
{
    // The picture lies on the lower 32 rows only; a band over the screen's
    // top edge, as the border's rim, cannot be shown again there.
    const int band = 0;
    const Vector4<float> quad(2, 20, 62, 46);  // rows 1 (in the picture) and 2 (out of it)
    const auto frame = [](bool kept) { ShownFrame(kept, Vector4<int>(0, 0, 64, 32)); };
    frame(false);
    Hold(&band, 1, quad);
    CScreenTrail::EndFrame();
    for (int i = 0; i < 2; ++i)
    {
        frame(true);
        // The row out of the picture is drawn again, the row in it is left.
        EXPECT_EQ(Hold(&band, 1, quad), (Rects{{0, 32, 64, 16}})) << "frame " << i;
        CScreenTrail::EndFrame();
    }
    // Drawing that lands out of the picture has nothing shown first.
    frame(true);
    Quad(10, 36, 14, 40);
    CScreenTrail::RestoreEntered();
    EXPECT_TRUE(s_restored.empty());
    CScreenTrail::EndFrame();
    CScreenTrail::Forget(&band);
}
