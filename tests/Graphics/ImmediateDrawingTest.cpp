// The graphics object's immediate drawing against a real GL: quads, dots,
// rectangles from either corner, lines that leave blending alone unless
// smoothed, the bounds of a turned quad and the screen capture.
#include "MaterialFixture.h"

#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

namespace
{
// Each test clears the framebuffer, draws through the graphics object while a screen view is
// pushed, and reads pixels back once the block holding that view has ended. Only the bounds test
// needs no GL, so it stands outside this fixture.
class ImmediateDrawingTest : public CMaterialFixture
{
};

const Vector4<float> kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Vector4<float> kGreen(0.0f, 1.0f, 0.0f, 1.0f);
} // namespace

TEST_F(ImmediateDrawingTest, RectanglesFillTheSameAreaFromEitherCorner)
{
    // The same rectangle, x 10 to 30 and y 12 to 20, given from each of its four corners. A corner
    // order that turned the winding or made a size negative would show as missing pixels.
    const Vector2<float> corners[][2] = {
        {{10, 12}, {30, 20}}, {{30, 20}, {10, 12}}, {{10, 20}, {30, 12}}, {{30, 12}, {10, 20}}};
    for (const auto& c : corners)
    {
        ClearScreen(0x000000);
        {
            CView screen = CView::PushScreen();
            graphics->DrawRect(c[0], c[1], kRed);
        }
        // Pixels read as red, green, blue from the top byte down. The far edges are exclusive: 29
        // and 19 are the last column and row filled, while 30 and 20 stay black.
        EXPECT_EQ(Pixel(10, 12), 0xff000000u);
        EXPECT_EQ(Pixel(29, 19), 0xff000000u);
        EXPECT_EQ(Pixel(9, 15), 0u);
        EXPECT_EQ(Pixel(30, 15), 0u);
        EXPECT_EQ(Pixel(20, 20), 0u);
    }
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        graphics->DrawRectInt(Vector2<int>(40, 40), Vector2<int>(50, 44), kGreen);
    }
    EXPECT_EQ(Pixel(45, 42), 0x00ff0000u);
    EXPECT_EQ(Pixel(45, 45), 0u);
}

TEST_F(ImmediateDrawingTest, QuadsAndDotsDrawAtTheirPosition)
{
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        WriteSolid("blue", 0x0000ffff);
        // The bounds are relative to the position, so -4 to 4 about 20 covers pixels 16 to 23.
        graphics->DrawQuad(Vector2<float>(20, 20), Vector4<float>(-4, -4, 4, 4),
                           CMaterialSet::Get()->FindMaterial("blue").Get(), Vector4<float>(1, 1, 1, 1),
                           Vector4<float>(0, 0, 1, 1), 0.0f);
        graphics->DrawDot(Vector2<float>(50, 50), kGreen, 3.0f);
    }
    EXPECT_EQ(Pixel(20, 20), 0x0000ff00u);
    EXPECT_EQ(Pixel(16, 16), 0x0000ff00u);
    EXPECT_EQ(Pixel(25, 20), 0u);
    EXPECT_EQ(Pixel(50, 50), 0x00ff0000u);
    EXPECT_EQ(Pixel(54, 50), 0u);
}

TEST_F(ImmediateDrawingTest, LinesLeaveBlendingAloneUnlessSmoothed)
{
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        // At y 30.5 the line runs through the centres of pixel row 30, so a width of one fills
        // that row alone.
        graphics->DrawLines(Vector2<float>(5, 30.5f), Vector2<float>(60, 30.5f), kRed, 1.0f, false);
        EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
        // The default material decides blending; the line itself sets none.
        const uint64_t before = graphics->GetStateCallCount();
        // The first draw has already settled the state, so an identical line must add no state
        // call at all.
        graphics->DrawLines(Vector2<float>(5, 30.5f), Vector2<float>(60, 30.5f), kRed, 1.0f, false);
        EXPECT_EQ(graphics->GetStateCallCount(), before);
        graphics->DrawLines(Vector2<float>(5, 40.5f), Vector2<float>(60, 40.5f), kGreen, 1.0f, true);
        EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        // Smoothing stays enabled after the draw, so it is switched off here by hand.
        glDisable(GL_LINE_SMOOTH);
    }
    EXPECT_EQ(Pixel(30, 30), 0xff000000u);
    EXPECT_EQ(Pixel(30, 32), 0u);
    // Smoothing may spread the line's coverage, so only some green is asked for, not an exact
    // value.
    EXPECT_NE(Pixel(30, 40) & 0x00ff0000u, 0u);
}

TEST(ImmediateDrawing, BoundsGrowByTheFarthestCorner)
{
    Vector4<float> bounds(5, 5, 5, 5);
    // No angle is passed: the reach is the distance to the farthest corner, here the square root
    // of 2, which holds the quad however it is turned.
    CGraphics::ExtendBounds(bounds, Vector2<float>(5, 5), Vector4<float>(-1, -1, 1, 1));
    EXPECT_NEAR(bounds.x, 5 - 1.41421f, 1e-4f);
    EXPECT_NEAR(bounds.w, 5 + 1.41421f, 1e-4f);
    // An off-centre rectangle reaches as far as its farthest corner.
    bounds = Vector4<float>(0, 0, 0, 0);
    CGraphics::ExtendBounds(bounds, Vector2<float>(10, 0), Vector4<float>(-1, -2, 3, 4));
    // The farthest corner (3, 4) lies 5 away, so the right edge becomes 10 + 5 = 15. The left
    // would be 10 - 5 = 5, but bounds only grow, so it stays 0.
    EXPECT_FLOAT_EQ(bounds.z, 15.0f);
    EXPECT_FLOAT_EQ(bounds.x, 0.0f);
}

TEST_F(ImmediateDrawingTest, CaptureReadsTheScreenIntoATexture)
{
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        // Only the top half is red, so a capture drawn upside down would swap the two pixels
        // checked at the end.
        graphics->DrawRect(Vector2<float>(0, 0), Vector2<float>(64, 32), kRed);
    }
    CRefPtr<CTexture> capture = graphics->CaptureScreen("_capture", GL_RGB);
    ASSERT_TRUE(capture->HasName());
    // Drawn back over a cleared screen, flipped right way up: red on top.
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial("_capture");
        // One and zero make the captured colours replace what is there, with no mixing by alpha.
        material->SetBlend(GL_ONE, GL_ZERO);
        graphics->DrawQuad(Vector2<float>(0, 0), Vector4<float>(0, 0, 64, 64), material.Get(),
                           Vector4<float>(1, 1, 1, 1), Vector4<float>(0, 0, 1, 1), 0.0f);
    }
    EXPECT_EQ(Pixel(32, 10), 0xff000000u);
    EXPECT_EQ(Pixel(32, 50), 0u);
}
