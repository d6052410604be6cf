// The pond's kept backdrop: the still layers at the back drawn once into a
// render target must show on screen exactly as the layers drawn afresh, be
// drawn again when a layer moves by a pixel or more, and be left alone
// when it cannot stand for the layers.
#include "PondBackdropFixture.h"

#include "Graphics/Border.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

#include <string>

namespace
{
class PondBackdrop : public CPondBackdropFixture
{
};

TEST_F(PondBackdrop, LooksAsDrawnAfreshAndIsDrawnAgainWhenALayerMoves)
{
    // The sea stays put (height 0); the spots scroll with the pond.
    WritePond("kept", "<pond><treatment>"
                      "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"3.6,4.2,4,3\" height=\"0.5\" />"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("kept");
    const CPondBackdrop& backdrop = pond->GetBackdrop();

    const std::vector<uint32_t> first = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 1);
    EXPECT_EQ(first, Afresh(*pond));
    // Nothing moved: the kept picture is shown again, not drawn again.
    EXPECT_EQ(Kept(*pond), first);
    EXPECT_EQ(backdrop.GetRenders(), 1);

    // A pixel is 1/8 of a view unit: 0.4 pixel keeps the picture, a whole
    // one draws it again where the layers are now.
    pond->SetOffset(Vector2<float>(0.05f, 0.0f));
    Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 1);
    // The spots moved over most of the picture: it is drawn again a third
    // a frame. In the first frame every row of one third is as afresh and
    // the rest as it was; the third frame shows it all as afresh.
    pond->SetOffset(Vector2<float>(0.75f, -0.5f));
    const std::vector<uint32_t> third = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 2);
    const std::vector<uint32_t> afresh = Afresh(*pond);
    const size_t width = CGlTestContext::kWidth;
    const size_t rows = third.size() / width;
    std::vector<size_t> behind;
    for (size_t row = 0; row < rows; ++row)
    {
        const auto at = [&](const std::vector<uint32_t>& picture) {
            return std::vector<uint32_t>(picture.begin() + row * width, picture.begin() + (row + 1) * width);
        };
        if (at(third) == at(afresh))
            continue;
        EXPECT_EQ(at(third), at(first)) << "row " << row;
        behind.push_back(row);
    }
    ASSERT_FALSE(behind.empty());
    EXPECT_TRUE(behind.back() < rows - rows / 3 || behind.front() >= rows / 3)
        << "rows " << behind.front() << " to " << behind.back() << " of " << rows << " are behind";
    EXPECT_NE(Kept(*pond), afresh);
    const std::vector<uint32_t> moved = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 4);
    EXPECT_EQ(moved, afresh);
    EXPECT_NE(moved, first);

    // Moving a pixel or more on every frame, the layers are drawn as they
    // are: no picture is drawn that the next frame drops.
    for (int frame = 1; frame <= 4; ++frame)
    {
        pond->SetOffset(Vector2<float>(0.75f + 0.25f * static_cast<float>(frame), -0.5f));
        EXPECT_EQ(Kept(*pond), Afresh(*pond));
    }
    EXPECT_EQ(backdrop.GetRenders(), 4);
    // Held still, the picture is drawn once and kept again.
    Kept(*pond);
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_EQ(backdrop.GetRenders(), 5);
}

TEST_F(PondBackdrop, KeepsNothingItCannotStandFor)
{
    struct Case
    {
        const char* what;
        const char* layers;
    };
    const Case cases[] = {
        {"a first layer that lets what lies behind show",
         "<layer type=\"Plane\" material=\"glass\" fit=\"tiled\" /><layer type=\"Plane\" material=\"spot\" placement=\"1,1,2,2\" />"},
        {"a first layer that does not cover the view",
         "<layer type=\"Plane\" material=\"sea\" placement=\"0,0,4,4\" /><layer type=\"Plane\" material=\"spot\" placement=\"1,1,2,2\" />"},
        {"one layer alone", "<layer type=\"Plane\" material=\"sea\" fit=\"tiled\" />"},
        {"a wobbler that moves a stage the layer draws",
         "<layer type=\"Plane\" material=\"sea\" fit=\"tiled\"><wobbler unit=\"0\" uvs=\"0,0,1,1\" translate=\"0.05,0.04,0.06\" /></layer>"
         "<layer type=\"Plane\" material=\"spot\" placement=\"1,1,2,2\" />"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WritePond("live", std::string("<pond><treatment>") + c.layers + "</treatment></pond>");
        CRefPtr<CPond> pond = CPond::Create("live");
        const std::vector<uint32_t> drawn = Kept(*pond);
        EXPECT_EQ(pond->GetBackdrop().GetRenders(), 0);
        EXPECT_EQ(drawn, Afresh(*pond));
    }
}

TEST_F(PondBackdrop, OnlyWhereALayerMovedIsDrawnAgain)
{
    // A small spot moves alone; the picture drawn again in its part only
    // must be the same as one drawn whole.
    WritePond("part", "<pond><treatment>"
                      "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"4.2,4.1,3,2.5\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,1.5,1.2\" />"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("part");
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    Kept(*pond);
    for (const Vector2<float>& offset : {Vector2<float>(0.3f, 0.2f), Vector2<float>(0.55f, -0.4f)})
    {
        const int renders = backdrop.GetRenders();
        pond->SetOffset(offset);
        Kept(*pond); // drawn again, the moved part only
        const std::vector<uint32_t> kept = Kept(*pond);
        EXPECT_EQ(backdrop.GetRenders(), renders + 1);
        EXPECT_EQ(kept, Afresh(*pond));
    }
}

TEST_F(PondBackdrop, LetsItsPictureGoWhileThePondIsHidden)
{
    WritePond("hidden", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" />"
                        "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                        "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("hidden");
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    const std::vector<uint32_t> shown = Kept(*pond);
    Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 1);
    // Under a covering picture, or before a picture of the whole screen is
    // made, its memory goes back. Shown again, the pond is drawn live for a
    // few frames (the GL frees what it covered for only once drawing has
    // moved on), then kept afresh; every frame looks the same.
    int renders = 1;
    for (const char* how : {"hidden", "told of a picture covering it"})
    {
        SCOPED_TRACE(how);
        if (std::string(how) == "hidden")
            pond->Skipped();
        else
            CTexture::AnnounceCover();
        EXPECT_FALSE(backdrop.HoldsPicture());
        int live = 0;
        for (; backdrop.GetRenders() == renders && live < 10; ++live)
            EXPECT_EQ(Kept(*pond), shown);
        EXPECT_EQ(live, 3); // two live, then made again in the third
        EXPECT_TRUE(backdrop.HoldsPicture());
        EXPECT_EQ(Kept(*pond), shown);
        EXPECT_EQ(backdrop.GetRenders(), ++renders);
    }
}

TEST_F(PondBackdrop, AFrameLeftUnclearedIsClearedByThePondOnlyWhenItCannotPaintEveryPixel)
{
    WritePond("opaque", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                        "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                        "</treatment></pond>");
    WritePond("glass", "<pond><treatment>"
                       "<layer type=\"Plane\" name=\"sea\" material=\"glass\" fit=\"tiled\" height=\"0\" />"
                       "</treatment></pond>");
    const uint32_t owed = 0x0000ff;
    const Vector4<float> owedColour(0.0f, 0.0f, 1.0f, 1.0f);
    // What each pond shows over a frame cleared as the frame would have.
    struct Case
    {
        const char* what;
        const char* pond;
        bool letterboxed;
        bool paints;
    };
    const Case cases[] = {
        {"opaque water over the whole screen", "opaque", false, true},
        {"translucent water", "glass", false, false},
        {"opaque water in a view smaller than the screen", "opaque", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRefPtr<CPond> pond = CPond::Create(c.pond);
        CView letterbox = c.letterboxed ? CView::PushOrtho(Vector4<int>(0, 8, 64, 48), Vector4<float>(0.0f, 0.0f, 8.0f, 6.0f))
                                        : CView::PushOrtho(Vector4<int>(0, 0, 64, 64), Vector4<float>(0.0f, 0.0f, 8.0f, 8.0f));
        // Its pictures load on the first draw; the promise needs them.
        EXPECT_FALSE(pond->PaintsEveryPixel());
        ClearScreen(owed);
        pond->Draw();
        const std::vector<uint32_t> cleared = Screen();
        EXPECT_EQ(pond->PaintsEveryPixel(), c.paints);

        // Left uncleared (red), with the clear owed: the pond forgives it
        // when it paints every pixel, and pays it otherwise; the screen is
        // the same either way.
        ClearScreen(0xff0000);
        graphics->OweColourClear(owedColour);
        pond->Draw();
        EXPECT_FALSE(graphics->OwesColourClear());
        EXPECT_EQ(Screen(), cleared);
    }
}

TEST_F(PondBackdrop, LeavesOutTheRimUnderTheBordersOpaqueBand)
{
    // A frame whose outer half is opaque red, its inner half clear.
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = std::min(std::min(x, y), std::min(15 - x, 15 - y)) < 2 ? 0xff0000ffu : 0x00000000u;
    WriteTexture("frame", 16, 16, texels);
    WriteMaterials("<materials>"
                   "<sea texture=\"quads\" mipmap=\"false\" blend-src=\"one\" blend-dst=\"zero\" depthset=\"false\" />"
                   "<spot texture=\"spot\" mipmap=\"false\" clamp=\"clamp\" depthset=\"false\" />"
                   "<frame texture=\"frame\" mipmap=\"false\" clamp=\"clamp\" depthset=\"false\" />"
                   "</materials>");
    CMaterialSet::Factory(false);
    install.Write("data/rules.xml", "<rules><interval animation=\"25\" /><graphics softshadows=\"0\" />"
                                    "<border material=\"frame\" thickness=\"0.5\" /></rules>");
    CRules::Get()->Load();
    CBorder::Factory(false);
    CBorder* border = CBorder::Get();
    WritePond("framed", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                        "<layer type=\"Plane\" material=\"spot\" placement=\"0.2,0.3,3,2.5\" />"
                        "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("framed");
    ClearScreen(0x000000);
    border->Draw();
    const int inset = border->GetOpaqueInset();
    ASSERT_GT(inset, 4);

    // Twice: the picture is made, then shown as kept.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        ClearScreen(0x00ff00);
        pond->Draw();
        const std::vector<uint32_t> bare = Screen();
        border->Draw();
        const std::vector<uint32_t> framed = Screen();
        const std::vector<uint32_t> afresh = Afresh(*pond);
        border->Draw();
        EXPECT_EQ(framed, Screen());
        // The rim was left to the border: the pond never drew there.
        const size_t width = CGlTestContext::kWidth;
        EXPECT_EQ(bare[32 * width + 1], 0x0000ff00u);
        EXPECT_EQ(bare[32 * width + inset + 1], afresh[32 * width + inset + 1]);
    }
    CBorder::Factory(false);
}
} // namespace
