// Where a draw call lands on the screen, read through the GL's own matrices
// and viewport: a quad marks the cells under it, drawing into a render
// target or with nothing to place it by is told apart.
#include "MaterialFixture.h"

#include "Core/ScreenTrail.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/QuadList.h"
#include "Graphics/RenderScope.h"
#include "Graphics/ScreenFootprint.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

#include <algorithm>
#include <vector>

namespace
{
using Rects = std::vector<Vector4<int>>;

class ScreenFootprint : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        BeginFollowing();
    }
    void TearDown() override
    {
        CScreenTrail::EndFrame();
        CMaterialFixture::TearDown();
    }
    static void BeginFollowing()
    {
        CScreenTrail::BeginFrame(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight), true);
        CScreenTrail::Restart();
    }
    // A quad over screen pixels (x0, y0) to (x1, y1), y down, as the
    // screen's pixel view has them.
    static void DrawPixels(float x0, float y0, float x1, float y1, float turn = 0.0f)
    {
        CRefPtr<CMaterial> material = CMaterial::Create();
        CQuadList quad(Vector2<float>((x0 + x1) / 2, (y0 + y1) / 2),
                       Vector4<float>((x0 - x1) / 2, (y0 - y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2), material.Get(),
                       Vector4<float>::One, Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), turn);
        CView screen = CView::PushScreen();
        quad.Draw();
    }
};
} // namespace

TEST_F(ScreenFootprint, AQuadOnTheScreenMarksTheCellsUnderIt)
{
    // Pixels 4..12 across, 36..44 down: GL rows 20..28 from the bottom.
    DrawPixels(4, 36, 12, 44);
    EXPECT_EQ(CScreenTrail::Rectangles(), (Rects{{0, 16, 16, 16}}));
    // Turned by 45 degrees about its centre it reaches a pixel further each way.
    BeginFollowing();
    DrawPixels(20, 20, 44, 44, 45.0f);
    int left = 64, right = 0;
    for (const Vector4<int>& r : CScreenTrail::Rectangles())
    {
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.z);
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 64);
}

TEST_F(ScreenFootprint, OnlyTheScreenIsFollowed)
{
    // Drawn into a picture, nothing lands on the screen.
    CRefPtr<CTexture> picture = CTexture::CreatePicture("_footprint", Vector2<int>(32, 32), false);
    {
        CRenderScope scope(picture.Get(), Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f));
        ASSERT_TRUE(scope.IsBound());
        CQuadList quad(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f), nullptr,
                       Vector4<float>::One, Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
        quad.Draw();
        CGraphics::Get()->ClearColour(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }
    EXPECT_FALSE(CScreenTrail::IsWhole());
    EXPECT_TRUE(CScreenTrail::Rectangles().empty());

    // A clear of the screen is all of it.
    CGraphics::Get()->ClearColour(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(CScreenTrail::IsWhole());

    // Outside a frame nobody knows what the screen held before.
    BeginFollowing();
    CScreenTrail::EndFrame();
    DrawPixels(4, 4, 8, 8);
    EXPECT_TRUE(CScreenTrail::IsWhole());
}
