// The pond's kept backdrop: the still layers at the back drawn once into a
// render target must show on screen exactly as the layers drawn afresh, be
// drawn again when a layer moves by half a pixel or more, and be left alone
// when it cannot stand for the layers.
#include "PondFixture.h"

#include "Pond/Layer.h"
#include "Pond/Pond.h"

#include <vector>

namespace
{
class PondBackdrop : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        // Four colours, one a quadrant: a picture kept upside down or
        // shifted by a texel shows.
        WriteTexture("quads", 2, 2, {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff});
        WriteTexture("spot", 2, 2, {0xffffffff, 0x80808080, 0x404040ff, 0x00000000});
        WriteMaterials("<materials>"
                       "<sea texture=\"quads\" mipmap=\"false\" blend-src=\"one\" blend-dst=\"zero\" depthset=\"false\" />"
                       "<glass texture=\"quads\" mipmap=\"false\" depthset=\"false\" />"
                       "<spot texture=\"spot\" mipmap=\"false\" clamp=\"clamp\" depthset=\"false\" />"
                       "</materials>");
    }

    // The whole buffer, rows bottom first.
    static std::vector<uint32_t> Screen()
    {
        std::vector<uint32_t> pixels(CGlTestContext::kWidth * CGlTestContext::kHeight);
        glReadPixels(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (uint32_t& pixel : pixels)
            pixel &= 0x00ffffffu; // the screen's alpha is never written
        return pixels;
    }
    // One frame of the pond as it draws itself.
    std::vector<uint32_t> Kept(CPond& pond)
    {
        ClearScreen(0x000000);
        pond.Draw();
        return Screen();
    }
    // The same layers, each drawn afresh.
    std::vector<uint32_t> Afresh(CPond& pond)
    {
        ClearScreen(0x000000);
        for (const CRefPtr<CLayer>& layer : pond.GetLayers())
        {
            layer->SetPictureKept(false);
            layer->PrepareKeptPicture();
            layer->Draw();
        }
        return Screen();
    }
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
    pond->SetOffset(Vector2<float>(0.75f, -0.5f));
    const std::vector<uint32_t> moved = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 2);
    EXPECT_EQ(moved, Afresh(*pond));
    EXPECT_NE(moved, first);

    // Moving a pixel or more on every frame, the layers are drawn as they
    // are: no picture is drawn that the next frame drops.
    for (int frame = 1; frame <= 4; ++frame)
    {
        pond->SetOffset(Vector2<float>(0.75f + 0.25f * static_cast<float>(frame), -0.5f));
        EXPECT_EQ(Kept(*pond), Afresh(*pond));
    }
    EXPECT_EQ(backdrop.GetRenders(), 2);
    // Held still, the picture is drawn once and kept again.
    Kept(*pond);
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_EQ(backdrop.GetRenders(), 3);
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
} // namespace
