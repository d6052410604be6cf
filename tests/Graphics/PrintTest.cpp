// Text runs drawn into a real GL context and read back: a known string in our
// "blocks" font lands where its layout says, right-aligned, centred, scaled
// (and re-placed when only its scale changes), sheared when italic is asked
// of a font without an italic face; plus the placement and colour rules of a
// run and its halo.
#include "FontFixture.h"

#include "Graphics/Font.h"
#include "Graphics/Material.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

#include <string>

namespace
{
class PrintTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        WriteBlocks();
        font = CFont::Create("blocks", CFont::kRegular);
        ASSERT_TRUE(font->IsLoaded()) << font->GetLoadError();
        ClearScreen(0x000000);
    }
    void TearDown() override
    {
        font.Reset();
        CFontFixture::TearDown();
    }

    static void Draw(CPrint& run)
    {
        CView screen = CView::PushScreen();
        run.Draw();
    }

    // The lit span [first, last] of row y, or (-1, -1).
    static std::pair<int, int> Span(int y)
    {
        int first = -1, last = -1;
        for (int x = 0; x < CGlTestContext::kWidth; ++x)
            if (Lit(x, y))
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    CRefPtr<CFont> font;
};

const Vector4<float> kWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

TEST_F(PrintTest, KnownTextLandsWhereTheLayoutSays)
{
    // "AB" at a size equal to the line height: page pixels are screen
    // pixels. Base-line alignment lifts the line by its height less its base
    // (8 - 6), so the blocks fill rows 18 to 25: A columns 10 to 17, B 18 to 25.
    CRefPtr<CPrint> run = font->GetPrint("AB");
    run->SetPosition(Vector2<float>(10, 20));
    run->SetScale(kLine);
    run->SetColour(kWhite);
    Draw(*run);
    EXPECT_EQ(Span(18), std::make_pair(10, 25));
    EXPECT_EQ(Span(25), std::make_pair(10, 25));
    EXPECT_EQ(Span(17), std::make_pair(-1, -1));
    EXPECT_EQ(Span(26), std::make_pair(-1, -1));
    EXPECT_EQ(Pixel(12, 21), 0xffffff00u);
}

TEST_F(PrintTest, AlignmentAndScalePlaceTheRun)
{
    struct
    {
        const char* name;
        float x;
        int hAlign, vAlign;
        float size;
        int top, first, last;
    } const cases[] = {
        {"right", 60, CPrint::kRight, 2, kLine, 20, 44, 59},
        {"centre", 40, CPrint::kCentre, 2, kLine, 20, 32, 47},
        {"twice the size", 40, CPrint::kLeft, 2, 2 * kLine, 20, 40, 63},
        {"bottom of the line", 40, CPrint::kLeft, 1, kLine, 12, 40, 55},
        {"base line, twice the size", 40, CPrint::kLeft, 0, 2 * kLine, 16, 40, 63},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScreen(0x000000);
        CRefPtr<CPrint> run = font->GetPrint("AB", false);
        run->SetPosition(Vector2<float>(c.x, 20));
        run->SetHAlign(c.hAlign);
        run->SetVAlign(c.vAlign);
        run->SetScale(c.size);
        Draw(*run);
        EXPECT_EQ(Span(c.top), std::make_pair(c.first, c.last));
        EXPECT_EQ(Span(c.top - 1).first, -1);
    }
}

TEST_F(PrintTest, ChangingOnlyTheScaleReplacesAlignedText)
{
    CRefPtr<CPrint> run = font->GetPrint("AB");
    run->SetPosition(Vector2<float>(60, 20));
    run->SetHAlign(CPrint::kRight);
    run->SetVAlign(2);
    run->SetScale(kLine);
    Draw(*run);
    EXPECT_EQ(Span(22), std::make_pair(44, 59));

    // Twice as large, still ending at 60.
    ClearScreen(0x000000);
    run->SetScale(2 * kLine);
    EXPECT_TRUE(run->IsLayoutDirty());
    Draw(*run);
    EXPECT_EQ(Span(22), std::make_pair(28, 59));
}

TEST_F(PrintTest, ItalicWithoutAnItalicFaceDrawsTheRegularFaceSheared)
{
    // "I" is a bar 2 wide, 3 in from the pen; at four times the size it is 8
    // wide and 32 tall, and the shear moves its foot 8 to the left.
    CRefPtr<CFont> italic = CFont::Create("blocks", CFont::kItalic);
    for (CFont* f : {font.Get(), italic.Get()})
    {
        ClearScreen(0x000000);
        CRefPtr<CPrint> run = f->GetPrint("I");
        run->SetPosition(Vector2<float>(20, 10));
        run->SetVAlign(2);
        run->SetScale(4 * kLine);
        Draw(*run);
        // Edges may lose a pixel to filtering at this magnification.
        const std::pair<int, int> top = Span(12);
        const std::pair<int, int> foot = Span(40);
        EXPECT_NEAR(top.first, 32, 1);
        EXPECT_NEAR(top.second, 39, 1);
        if (f == font.Get())
        {
            EXPECT_EQ(foot, top);
        }
        else
        {
            EXPECT_NEAR(foot.first, 24, 1);
            EXPECT_NEAR(foot.second, 31, 1);
        }
    }
}

TEST_F(PrintTest, PlacementAndColourRules)
{
    // The empty run has nothing to draw or to glow.
    CRefPtr<CPrint> empty = font->GetPrint("");
    empty->SetGlowColour(kWhite, 1);
    empty->Draw();
    EXPECT_TRUE(empty->GetGlyphBatches().empty());
    EXPECT_TRUE(empty->GetGlowBatches().empty());
    EXPECT_EQ(empty->GetGlowMode(), 0);

    // Right-aligned "AB" (extent 0.25) at x 100, scale 10 per font unit: from
    // x 97.5; base-line alignment lifts by (line height - base) x scale.
    CRefPtr<CPrint> run = font->GetPrint("AB", false);
    run->SetScale(10.0f * font->GetLineHeight());
    run->SetPosition(Vector2<float>(100, 50));
    run->SetHAlign(CPrint::kRight);
    run->ApplyLayout();
    EXPECT_FLOAT_EQ(run->GetGlyphBatches()[0].translation.x, 97.5f);
    EXPECT_FLOAT_EQ(run->GetGlyphBatches()[0].translation.y, 50.0f - (0.125f - 0.09375f) * 10.0f);
    EXPECT_FALSE(run->IsLayoutDirty());
    run->SetPosition(Vector2<float>(100, 50));
    EXPECT_FALSE(run->IsLayoutDirty());

    // Alpha 0.5 with a visible glow: glyph alpha a x 0.25, glow alpha g x 0.5.
    run->SetColour(Vector4<float>(1, 1, 1, 0.8f));
    run->SetAlpha(0.5f);
    run->SetGlowColour(Vector4<float>(1, 0, 0, 0.6f), 0);
    run->ApplyColours();
    ASSERT_EQ(run->GetGlowBatches().size(), 1u);
    EXPECT_FLOAT_EQ(run->GetGlyphBatches()[0].GetColour().w, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(run->GetGlowBatches()[0].GetColour().w, 0.6f * 0.5f);
    // The halo of a glyph quad grows about its centre and samples the sprite.
    const Vector4<float> glyph = run->GetGlyphBatches()[0].GetQuadRect(0);
    const Vector4<float> halo = run->GetGlowBatches()[0].GetQuadRect(0);
    EXPECT_FLOAT_EQ(halo.z - halo.x, 2 * 1.2f * (glyph.z - glyph.x));
    EXPECT_EQ(run->GetGlowBatches()[0].GetQuadUVRect(0, 0), Vector4<float>(0.75f, 0.0f, 0.875f, 0.125f));
    CMaterial* plain = run->GetGlowBatches()[0].GetMaterial();

    // A new glow mode rebuilds the halo with the additive material.
    run->SetGlowColour(Vector4<float>(1, 0, 0, 0.6f), 1);
    EXPECT_TRUE(run->GetGlowBatches().empty());
    EXPECT_TRUE(run->IsColourDirty());
    run->ApplyColours();
    ASSERT_EQ(run->GetGlowBatches().size(), 1u);
    CMaterial* additive = run->GetGlowBatches()[0].GetMaterial();
    EXPECT_NE(additive, plain);
    EXPECT_EQ(additive->GetBlendDestination(), static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(additive->GetName().rfind("_a_", 0), 0u);
    // A colour without alpha drops it.
    run->SetGlowColour(Vector4<float>(1, 0, 0, 0), 1);
    EXPECT_TRUE(run->GetGlowBatches().empty());
}

TEST_F(PrintTest, AGlowDrawsAHaloBehindTheText)
{
    CRefPtr<CPrint> run = font->GetPrint("A");
    run->SetPosition(Vector2<float>(20, 20));
    run->SetVAlign(2);
    run->SetScale(kLine);
    run->SetColour(Vector4<float>(0, 0, 1, 1));
    run->SetGlowColour(Vector4<float>(1, 0, 0, 1), 1);
    Draw(*run);
    // Glyph 20..27; the halo reaches 1.2 x its size beyond the centre.
    EXPECT_EQ(Pixel(24, 24) & 0x0000ff00u, 0x0000ff00u);
    EXPECT_EQ(Pixel(17, 24) & 0xff000000u, 0xff000000u);
    EXPECT_EQ(Pixel(17, 24) & 0x0000ff00u, 0u);
}
