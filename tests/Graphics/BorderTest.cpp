// The screen border: its rules, the band's corners for a viewport, the
// rebuild after a view change, the frame read back from a real GL, and the
// opaque part of its band that hides whatever lies below.
#include "MaterialFixture.h"

#include "Core/Broadcasts.h"
#include "Core/Game.h"
#include "Core/Rules.h"
#include "Graphics/Border.h"
#include "Graphics/Display.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"

namespace
{
class BorderTest : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        // Each test makes its own border from its own rules.
        CBorder::Factory(false);
        savedViewport = CView::Default().GetViewport();
        savedView = CView::Default().GetView();
    }
    void TearDown() override
    {
        CBorder::Factory(false);
        CSingleton<CGame>::Factory(false);
        CView::Default().ApplyOrtho(savedViewport, savedView);
        CMaterialFixture::TearDown();
    }
    static void SetDefaultViewport(int x, int y, int w, int h)
    {
        CView::Default().ApplyOrtho(Vector4<int>(x, y, w, h),
                                    Vector4<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    }

    Vector4<int> savedViewport;
    Vector4<float> savedView;
};
} // namespace

TEST_F(BorderTest, RulesGiveTheMaterialRingAndWidth)
{
    install.Write("data/rules.xml", "<rules><border material=\"frame\" uvouter=\"0.5\" thickness=\"0.2\" /></rules>");
    CRules::Get()->Load();
    CBorder* border = CBorder::Get();
    EXPECT_TRUE(border->IsRegistered());
    ASSERT_NE(border->GetMaterial(), nullptr);
    EXPECT_EQ(border->GetOuterUVs(), Vector4<float>(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(border->GetInnerUVs(), Vector4<float>(0.1f, 0.1f, 0.9f, 0.9f));
    EXPECT_FLOAT_EQ(border->GetThickness(), 0.2f);
    CBorder::Factory(false);

    // Empty rules take the defaults (the material "null" of the materials
    // document); a hex text reads like a colour.
    WriteMaterials("<materials><null style=\"null\" /></materials>");
    CMaterialSet::Factory(false);
    install.Write("data/rules.xml", "<rules><border uvinner=\"#00ff8040\" /></rules>");
    CRules::Get()->Load();
    border = CBorder::Get();
    EXPECT_TRUE(border->GetMaterial()->IsNullStyle());
    EXPECT_EQ(border->GetOuterUVs(), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(border->GetInnerUVs().y, 1.0f);
    EXPECT_FLOAT_EQ(border->GetInnerUVs().z, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(border->GetThickness(), 0.1f);
}

TEST_F(BorderTest, TheBandLiesAPixelOutsideTheViewport)
{
    install.Write("data/rules.xml", "<rules><border material=\"frame\" /></rules>");
    CBorder* border = CBorder::Get();
    SetDefaultViewport(0, 0, 320, 480);
    border->Build();
    const std::vector<Vector3<float>>& p = border->GetPositions();
    ASSERT_EQ(p.size(), 16u);
    ASSERT_EQ(border->GetIndices().size(), 48u);
    // 480 * 0.1 + 1 = 49 pixels wide, from -1 to 320 and 480.
    EXPECT_EQ(p[15], Vector3<float>(-1.0f, -1.0f, 1.0f));
    EXPECT_EQ(p[7], Vector3<float>(320.0f, 480.0f, 1.0f));
    EXPECT_EQ(p[13], Vector3<float>(48.0f, 48.0f, 1.0f));
    EXPECT_EQ(p[5], Vector3<float>(271.0f, 431.0f, 1.0f));
    // Inner corners take the inner uvs; outer ones the outer, widened by 1/h.
    const std::vector<Vector2<float>>& uv = border->GetUVs();
    EXPECT_EQ(uv[13], Vector2<float>(0.1f, 0.1f));
    EXPECT_FLOAT_EQ(uv[15].x, -1.0f / 480.0f);
    EXPECT_FLOAT_EQ(uv[7].y, 1.0f + 1.0f / 480.0f);
    // Every index names a corner.
    for (uint16_t index : border->GetIndices())
        EXPECT_LT(index, 16);

    // A view change builds the band anew on the next draw, for the new viewport.
    SetDefaultViewport(10, 0, 200, 100);
    CResizes::BroadcastViewChanged();
    EXPECT_TRUE(border->GetPositions().empty());
    border->Draw();
    ASSERT_EQ(border->GetPositions().size(), 16u);
    EXPECT_EQ(border->GetPositions()[15], Vector3<float>(9.0f, -1.0f, 1.0f));
    EXPECT_EQ(border->GetPositions()[7], Vector3<float>(210.0f, 100.0f, 1.0f));
}

TEST_F(BorderTest, TheFrameIsDrawnAroundThePicture)
{
    WriteSolid("frame", 0xff0000ff);
    WriteMaterials("<materials><frame texture=\"frame\" blend-src=\"one\" blend-dst=\"zero\" /></materials>");
    // 64 * 0.25 + 1 = 17 pixels: from -1 to 15 on every side.
    install.Write("data/rules.xml", "<rules><border material=\"frame\" thickness=\"0.25\" /></rules>");
    SetDefaultViewport(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight);
    CBorder* border = CBorder::Get();
    ClearScreen(0x0000ff);
    border->Draw();
    const struct
    {
        int x, y;
        uint32_t colour;
    } cases[] = {
        {0, 0, 0xff000000u},   {15, 32, 0xff000000u}, {32, 15, 0xff000000u}, {63, 63, 0xff000000u},
        {48, 32, 0xff000000u}, {32, 48, 0xff000000u}, {17, 32, 0x0000ff00u}, {32, 32, 0x0000ff00u},
        {46, 46, 0x0000ff00u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(BorderTest, WithinItsOpaqueInsetNothingBelowShows)
{
    // A ring of four texels a side: the outer three opaque red, the fourth
    // half-transparent green.
    auto frame = [](int holeX, int holeY) {
        std::vector<uint32_t> texels(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int depth = std::min(std::min(x, y), std::min(15 - x, 15 - y));
                texels[y * 16 + x] = depth < 3 && !(x == holeX && y == holeY) ? 0xff0000ffu : 0x00ff0080u;
            }
        return texels;
    };
    WriteTexture("frame", 16, 16, frame(-1, -1));
    WriteTexture("holed", 16, 16, frame(0, 15));
    WriteTexture("soft", 16, 16, frame(-1, -1));
    WriteMaterials("<materials>"
                   "<frame texture=\"frame\" mipmap=\"false\" clamp=\"clamp\" />"
                   "<holed texture=\"holed\" mipmap=\"false\" clamp=\"clamp\" />"
                   "<glow texture=\"frame\" mipmap=\"false\" clamp=\"clamp\" blend-src=\"src_alpha\" blend-dst=\"one\" />"
                   "<blurred texture=\"soft\" clamp=\"clamp\" />"
                   "</materials>");
    SetDefaultViewport(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight);
    const struct
    {
        const char* material;
        bool opaque;
    } cases[] = {{"frame", true}, {"holed", false}, {"glow", false}, {"blurred", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.material);
        CBorder::Factory(false);
        // 64 * 0.5 + 1 = 33 pixels wide, its outer 21 or so opaque.
        install.Write("data/rules.xml",
                      std::string("<rules><border material=\"") + c.material +
                          "\" uvinner=\"0.25,0.25,0.75,0.75\" thickness=\"0.5\" /></rules>");
        CRules::Get()->Load();
        CBorder* border = CBorder::Get();
        EXPECT_EQ(border->GetOpaqueInset(), 0); // not built yet
        ClearScreen(0x0000ff);
        border->Draw();
        const std::vector<uint32_t> overBlue = Screen();
        ClearScreen(0xffffff);
        border->Draw();
        const std::vector<uint32_t> overWhite = Screen();
        const int inset = border->GetOpaqueInset();
        if (!c.opaque)
        {
            EXPECT_EQ(inset, 0);
            continue;
        }
        EXPECT_GE(inset, 17);
        EXPECT_LE(inset, 21);
        // Rows bottom first; every pixel within the inset is the frame's own,
        // and a few pixels further in the band already lets what is below show.
        const int size = CGlTestContext::kWidth;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const int depth = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
                const size_t i = static_cast<size_t>(y) * size + x;
                if (depth < inset)
                {
                    ASSERT_EQ(overBlue[i], overWhite[i]) << x << "," << y;
                    ASSERT_EQ(overBlue[i], 0x000000ffu) << x << "," << y;
                }
            }
        EXPECT_NE(overBlue[static_cast<size_t>(size / 2) * size + inset + 5],
                  overWhite[static_cast<size_t>(size / 2) * size + inset + 5]);
    }

    // Rules whose rectangles or width are no numbers in range are refused
    // whole: the border keeps the inset of the rules in force.
    const int kept = CBorder::Get()->GetOpaqueInset();
    for (const char* rules : {"uvouter=\"nan,0,1,1\" uvinner=\"0.25,0.25,0.75,0.75\" thickness=\"0.5\"",
                              "uvinner=\"0.25,0.25,0.75,0.75\" thickness=\"nan\""})
    {
        SCOPED_TRACE(rules);
        install.Write("data/rules.xml", std::string("<rules><border material=\"frame\" ") + rules + " /></rules>");
        EXPECT_FALSE(CRules::Get()->Load());
        CBorder::Get()->Build();
        EXPECT_EQ(CBorder::Get()->GetOpaqueInset(), kept);
    }
    // A width that is a number out of range takes the default width.
    const auto insetOf = [this](const char* thickness) {
        install.Write("data/rules.xml", std::string("<rules><border material=\"frame\" uvinner=\"0.25,0.25,0.75,0.75\" "
                                                    "thickness=\"") + thickness + "\" /></rules>");
        EXPECT_TRUE(CRules::Get()->Load());
        CBorder::Get()->Build();
        return CBorder::Get()->GetOpaqueInset();
    };
    EXPECT_EQ(insetOf("1e30"), insetOf("0.1"));
}

TEST_F(BorderTest, ItsOpaqueInsetStandsAsARimOnlyAlongTheWholeUnturnedScreen)
{
    std::vector<uint32_t> texels(16 * 16, 0xff0000ffu);
    WriteTexture("frame", 16, 16, texels);
    WriteMaterials("<materials><frame texture=\"frame\" mipmap=\"false\" clamp=\"clamp\" /></materials>");
    install.Write("data/rules.xml", "<rules><border material=\"frame\" uvinner=\"0.25,0.25,0.75,0.75\" "
                                    "thickness=\"0.5\" /></rules>");
    CRules::Get()->Load();
    CDisplay::SetWindowSize(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
    const struct
    {
        const char* what;
        Vector4<int> viewport;
        float orientation;
        bool stands;
    } cases[] = {
        {"the whole screen", {0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight}, 0.0f, true},
        {"a letterboxed view", {0, 8, CGlTestContext::kWidth, CGlTestContext::kHeight - 16}, 0.0f, false},
        {"a turned screen", {0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight}, 90.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBorder::Factory(false);
        SetDefaultViewport(c.viewport.x, c.viewport.y, c.viewport.z, c.viewport.w);
        CDisplay::SetOrientation(c.orientation);
        CBorder* border = CBorder::Get();
        EXPECT_EQ(border->StandingRim(), 0); // not built yet
        border->Draw();
        ASSERT_GT(border->GetOpaqueInset(), 0);
        EXPECT_EQ(border->StandingRim(), c.stands ? border->GetOpaqueInset() : 0);
        CDisplay::SetOrientation(0.0f);
    }
}
