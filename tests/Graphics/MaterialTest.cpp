// Texture stages, materials and the material registry against a real GL:
// what a document element turns into, what a material does to the pixels it
// draws (stages, combiner, blending, alpha test, depth), and the fallbacks
// for names and documents that are missing or broken.
#include "MaterialFixture.h"

#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/QuadList.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/TextureUnit.h"
#include "Graphics/View.h"

#include <GLES/glext.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Tests materials in two ways: by parsing one element of markup and comparing the fields it
// yields, or by drawing a quad and reading the pixels under and beside it. Element keeps its
// parsed documents in the fixture object, so nodes outlive the call that made them. Drawing tests
// write textures and the document before they first ask for the registry, since that is when it
// reads them; later changes need Reload, or Factory(false) and a new Get. Near allows for rounding
// where blending or combining gives fractions, and exact comparison serves elsewhere.
class MaterialTest : public CMaterialFixture
{
protected:
    // The one element of the markup; kept alive by the test's handle.
    CXmlNode& Element(const std::string& markup)
    {
        handles.emplace_back();
        EXPECT_TRUE(CXmlNode::ParseText(handles.back(), markup, false)) << markup;
        return *handles.back().Root();
    }

    // A quad over (0, 0)-(32, 32) at depth 0.5 in one colour.
    static void DrawQuad(CMaterial* material, const Vector4<float>& colour)
    {
        // The view has to stay in scope until the quad is drawn, as it supplies the pixel
        // coordinates with y down.
        CView screen = CView::PushScreen();
        CQuadList quad(Vector3<float>(0.0f, 0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f), material, colour,
                       Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
        quad.Draw();
    }

    // Counts from what this GL has: with 2 units, Units(0) is "2", the first stage index out of
    // range, and Units(1) is "3", one unit more than it offers.
    std::string Units(int extra) const { return std::to_string(graphics->GetUnitCount() + extra); }

    std::vector<CXmlHandle> handles;
};

// Channels within one step of rounding.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    // Compares blue, green and red, and skips the low byte, which Pixel clears. A difference of 2
    // passes and 3 does not, so half intensity may read back as 0x7f or 0x80.
    for (int shift = 8; shift <= 24; shift += 8)
    {
        const int a = int(actual >> shift & 0xff);
        const int e = int(expected >> shift & 0xff);
        if (std::abs(a - e) > 2)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// No PNG is written here: the registry hands out a texture object for a name without a file, and
// that is enough to check settings.
TEST_F(MaterialTest, StageElementReading)
{
    // Only a texture: every other value is the new record's, and the shared
    // texture's settings go back to the defaults.
    CTexture* red = CTextureSet::Get()->FindOrLoad("red").Get();
    // Set away from the defaults first, so that the checks below prove that Parse writes format
    // and mipmap even when the element leaves them out.
    red->SetInternalFormat(GL_RGB);
    red->SetMipmaps(false);
    const CTextureUnit plain = CTextureUnit::Parse(Element(R"(<m texture="red"/>)"));
    EXPECT_EQ(plain.GetTexture(), red);
    EXPECT_EQ(plain.texture, static_cast<CGraphicsTexture*>(red));
    EXPECT_EQ(plain.unit, 0);
    EXPECT_EQ(plain.wrap, GLenum(GL_REPEAT));
    EXPECT_EQ(plain.filter, 2);
    EXPECT_EQ(plain.envMode, GLenum(GL_MODULATE));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(plain.matrix.m[i], Matrix4::Identity.m[i]);
    EXPECT_EQ(red->GetInternalFormat(), GLenum(0));
    EXPECT_EQ(red->GetMipMode(), 1);

    // The returned stage is dropped on purpose: format and mipmap belong to the shared texture, so
    // they outlast it and affect other stages that use the same texture.
    CTextureUnit::Parse(Element(R"(<m texture="red" format="LuminanceAlpha" mipmap="false"/>)"));
    EXPECT_EQ(red->GetInternalFormat(), GLenum(GL_LUMINANCE_ALPHA));
    EXPECT_EQ(red->GetMipMode(), 0);

    // No texture: nothing is looked up or changed.
    const size_t textures = CTextureSet::Get()->GetCount();
    const CTextureUnit bare = CTextureUnit::Parse(Element(R"(<m format="rgb" unit="2"/>)"));
    EXPECT_EQ(bare.GetTexture(), nullptr);
    EXPECT_EQ(bare.unit, 2);
    EXPECT_EQ(CTextureSet::Get()->GetCount(), textures);

    // Sub-rectangles: missing fields repeat the one before; "#" digits are
    // 1/255 steps.
    const struct
    {
        // With eight digits the last pair is the fourth field, so 80 gives 128 / 255; with six
        // digits the fourth field is 1 rather than a repeat of the third.
        const char* uvs;
        Vector4<float> rect;
    } rects[] = {
        {"0.5", {0.5f, 0.5f, 0.5f, 0.5f}},
        {"0.25,0.5", {0.25f, 0.5f, 0.5f, 0.5f}},
        {"0.25,0.5,0.75,1", {0.25f, 0.5f, 0.75f, 1.0f}},
        {"#00ff0080", {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"#ff0000", {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : rects)
    {
        const CTextureUnit unit = CTextureUnit::Parse(Element(std::string("<m uvs=\"") + c.uvs + "\"/>"));
        // The rectangle is checked through the matrix: corner (0, 0) must land on the first two
        // numbers and (1, 1) on the last two. For "0.25,0.5,0.75,1" that is a scale of 0.5 both
        // ways and an offset of (0.25, 0.5), while a lone "0.5" squeezes the quad's coordinates to
        // one point.
        const Vector3<float> low = unit.matrix.TransformPoint(Vector3<float>(0.0f, 0.0f, 0.0f));
        const Vector3<float> high = unit.matrix.TransformPoint(Vector3<float>(1.0f, 1.0f, 0.0f));
        EXPECT_FLOAT_EQ(low.x, c.rect.x) << c.uvs;
        EXPECT_FLOAT_EQ(low.y, c.rect.y) << c.uvs;
        EXPECT_FLOAT_EQ(high.x, c.rect.z) << c.uvs;
        EXPECT_FLOAT_EQ(high.y, c.rect.w) << c.uvs;
    }

    // Keywords ignore case; other words take the fallback.
    const struct
    {
        // The last row holds the fallbacks: "wrap", an empty filter and "multiply" give the same
        // repeat, 2 and modulate as an element without these attributes.
        const char* attributes;
        GLenum wrap;
        int filter;
        GLenum mode;
    } keywords[] = {
        {R"(clamp="Clamp" filter="TriLinear" mode="REPLACE")", GL_CLAMP_TO_EDGE, 3, GL_REPLACE},
        {R"(clamp="clamp_to_edge" filter="point" mode="decal")", GL_CLAMP_TO_EDGE, 1, GL_DECAL},
        {R"(clamp="mirror" filter="bilinear" mode="add")", 0x8370, 2, GL_ADD},
        {R"(clamp="wrap" filter="" mode="multiply")", GL_REPEAT, 2, GL_MODULATE},
    };
    for (const auto& c : keywords)
    {
        const CTextureUnit unit = CTextureUnit::Parse(Element(std::string("<m ") + c.attributes + "/>"));
        EXPECT_EQ(unit.wrap, c.wrap) << c.attributes;
        EXPECT_EQ(unit.filter, c.filter) << c.attributes;
        EXPECT_EQ(unit.envMode, c.mode) << c.attributes;
    }

    // A bare combiner modulates texture by previous in colour and alpha.
    const CTextureUnit combine = CTextureUnit::Parse(Element(R"(<m mode="combine"/>)"));
    EXPECT_EQ(combine.envMode, GLenum(GL_COMBINE));
    EXPECT_EQ(combine.combineRgb, GLenum(GL_MODULATE));
    EXPECT_EQ(combine.combineAlpha, GLenum(GL_MODULATE));
    EXPECT_EQ(combine.sourceRgb[0], GLenum(GL_TEXTURE));
    EXPECT_EQ(combine.sourceRgb[1], GLenum(GL_PREVIOUS));
    // Modulate reads two arguments, but the third has a value too, ready for an element that asks
    // for interpolate and names no third source.
    EXPECT_EQ(combine.sourceAlpha[2], GLenum(GL_CONSTANT));
    EXPECT_EQ(combine.operandRgb[1], GLenum(GL_SRC_COLOR));
    EXPECT_EQ(combine.operandAlpha[1], GLenum(GL_SRC_ALPHA));

    const CTextureUnit full = CTextureUnit::Parse(Element(
        R"(<m mode="combine" colour="0.5,0.25" combine-rgb="Interpolate" src0-rgb="colour" src1-rgb="nonsense" )"
        R"(src2-rgb="previous" operand0-rgb="one_minus_src_alpha" operand1-rgb="nonsense" scale-rgb="2" )"
        R"(combine-alpha="replace" src0-alpha="constant" operand0-alpha="one_minus_src_alpha" )"
        R"(operand1-alpha="src_colour" scale-alpha="4x"/>)"));
    // Two numbers fill four fields by repeating the last one, as in the sub-rectangles above.
    EXPECT_EQ(full.colour, Vector4<float>(0.5f, 0.25f, 0.25f, 0.25f));
    EXPECT_EQ(full.combineRgb, GLenum(GL_INTERPOLATE));
    EXPECT_EQ(full.sourceRgb[0], GLenum(GL_PRIMARY_COLOR));
    // An unknown word is not the same as an absent one: "nonsense" gives the texture here, while
    // the bare combiner above has the previous stage in this slot.
    EXPECT_EQ(full.sourceRgb[1], GLenum(GL_TEXTURE));
    EXPECT_EQ(full.sourceRgb[2], GLenum(GL_PREVIOUS));
    EXPECT_EQ(full.operandRgb[0], GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(full.operandRgb[1], GLenum(GL_SRC_COLOR));
    EXPECT_FLOAT_EQ(full.rgbScale, 2.0f);
    EXPECT_EQ(full.combineAlpha, GLenum(GL_REPLACE));
    EXPECT_EQ(full.sourceAlpha[0], GLenum(GL_CONSTANT));
    EXPECT_EQ(full.operandAlpha[0], GLenum(GL_ONE_MINUS_SRC_ALPHA));
    // GL takes no colour operand for alpha: the word falls back to alpha.
    EXPECT_EQ(full.operandAlpha[1], GLenum(GL_SRC_ALPHA));
    // "4x" is no number: the default.
    EXPECT_FLOAT_EQ(full.alphaScale, 1.0f);

    // Copies count the texture again.
    const int count = red->RefCount();
    {
        CTextureUnit copy = plain;
        EXPECT_EQ(copy.texture, plain.texture);
        EXPECT_EQ(red->RefCount(), count + 1);
    }
    // The copy has died with its scope and must have given its reference back; a lost one would
    // keep the texture alive after the registry lets go.
    EXPECT_EQ(red->RefCount(), count);
}

TEST_F(MaterialTest, MaterialElementReading)
{
    // A texture attribute on the material element itself makes stage 0, with no textureunit child
    // needed.
    CRefPtr<CMaterial> plain = CMaterial::CreateFromElement(Element(R"(<plain texture="red"/>)"));
    EXPECT_EQ(plain->GetName(), "plain");
    ASSERT_EQ(plain->GetUnitCount(), 1u);
    EXPECT_EQ(plain->GetTexture(0)->GetName(), "red");
    // Asking past the last stage gives null, so callers need not check the count first.
    EXPECT_EQ(plain->GetTexture(1).Get(), nullptr);
    EXPECT_EQ(plain->GetBlendSource(), GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(plain->GetBlendDestination(), GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(plain->GetDepthTest());
    EXPECT_TRUE(plain->GetDepthSet());
    EXPECT_EQ(std::vector<int>(plain->GetColourSet(), plain->GetColourSet() + 4), std::vector<int>({1, 1, 1, 1}));
    // An element that is read without a threshold gets -1. A material whose attributes were never
    // read has 0, which the variant checks below use to tell the two apart.
    EXPECT_FLOAT_EQ(plain->GetAlphaThreshold(), -1.0f);
    EXPECT_FALSE(plain->IsNullStyle());

    // The null style wins over the depthset and colourset written beside it, but the blend is
    // still read. The unknown word "x" becomes GL_ONE, whereas a missing blend-dst keeps
    // GL_ONE_MINUS_SRC_ALPHA.
    CRefPtr<CMaterial> null = CMaterial::CreateFromElement(
        Element(R"(<n style="NULL" depthset="true" colourset="1,1,1,1" blend-src="ONE_MINUS_DST_COLOUR" blend-dst="x"/>)"));
    EXPECT_TRUE(null->IsNullStyle());
    EXPECT_FALSE(null->GetDepthSet());
    EXPECT_EQ(std::vector<int>(null->GetColourSet(), null->GetColourSet() + 4), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(null->GetBlendSource(), GLenum(GL_ONE_MINUS_DST_COLOR));
    EXPECT_EQ(null->GetBlendDestination(), GLenum(GL_ONE));

    // Flags are accepted as words in either case and as digits, and a colour mask cut short leaves
    // the remaining channels off.
    CRefPtr<CMaterial> mask = CMaterial::CreateFromElement(Element(R"(<m colourset="1,0" depthtest="TRUE" depthset="0"/>)"));
    EXPECT_EQ(std::vector<int>(mask->GetColourSet(), mask->GetColourSet() + 4), std::vector<int>({1, 0, 0, 0}));
    EXPECT_TRUE(mask->GetDepthTest());
    EXPECT_FALSE(mask->GetDepthSet());

    // Stages: a gap before a stage gets a new record; stages the GL has no
    // unit for, and negative ones, are dropped; a later stage of the same
    // unit replaces the earlier one.
    const std::string count = Units(0);
    // With 2 units, the stages for units 2 and -1 are dropped and unit 1 is read twice. That
    // leaves two stages: a blank one at 0 and green at 1.
    CRefPtr<CMaterial> stages = CMaterial::CreateFromElement(Element(
        "<s><textureunit unit=\"" + count + "\" texture=\"red\"/><textureunit unit=\"-1\" texture=\"red\"/>"
        "<textureunit unit=\"1\" texture=\"red\"/><textureunit unit=\"1\" texture=\"green\" filter=\"point\"/></s>"));
    // On a GL with one unit, unit 1 is out of range as well, so there would be no stages to
    // compare.
    if (graphics->GetUnitCount() >= 2)
    {
        ASSERT_EQ(stages->GetUnitCount(), 2u);
        EXPECT_EQ(stages->GetUnits()[0].GetTexture(), nullptr);
        EXPECT_EQ(stages->GetUnits()[0].envMode, GLenum(GL_MODULATE));
        EXPECT_EQ(stages->GetTexture(1)->GetName(), "green");
        EXPECT_EQ(stages->GetUnits()[1].filter, 1);
    }

    // Variants: the first whose capabilities hold; none leaves the material
    // as it was.
    const std::string tooMany = "mt" + Units(1);
    // Every capability in a list must hold, "!" negates one, and a space after the comma is
    // allowed. With 2 units, the first variant fails on mt3 although rtt holds, and the second
    // passes on !mt3 with rtt. The third has no conditions and would pass, but the search has
    // already stopped.
    CRefPtr<CMaterial> variants = CMaterial::CreateFromElement(
        Element("<v><variant caps=\"rtt," + tooMany + "\" blend-src=\"zero\"/><variant caps=\"!" + tooMany +
                ", rtt\" blend-src=\"dst_colour\"/><variant blend-src=\"one\"/></v>"));
    EXPECT_EQ(variants->GetVariant(), 1);
    EXPECT_EQ(variants->GetBlendSource(), GLenum(GL_DST_COLOR));
    // When no variant passes, the material keeps its name but none of the variant's attributes: no
    // stage for "red", the blend of a new material, and the threshold of 0 rather than -1.
    CRefPtr<CMaterial> none = CMaterial::CreateFromElement(
        Element("<v><variant caps=\"" + tooMany + "\" texture=\"red\" blend-src=\"zero\"/></v>"));
    EXPECT_EQ(none->GetName(), "v");
    EXPECT_EQ(none->GetUnitCount(), 0u);
    EXPECT_EQ(none->GetBlendSource(), GLenum(GL_SRC_ALPHA));
    EXPECT_FLOAT_EQ(none->GetAlphaThreshold(), 0.0f);

    // A clone copies the stages and the blend, nothing else.
    CRefPtr<CMaterial> source = CMaterial::CreateFromElement(
        Element(R"(<c texture="red" blend-src="one" blend-dst="one" depthtest="1" alphathreshold="0.5"/>)"));
    // The source differs from a new material in depth test and threshold as well, so copying
    // either by accident would show. The texture is shared, not loaded a second time.
    CRefPtr<CMaterial> clone = source->Clone();
    EXPECT_NE(clone.Get(), source.Get());
    EXPECT_EQ(clone->GetTexture(0).Get(), source->GetTexture(0).Get());
    EXPECT_EQ(clone->GetBlendSource(), GLenum(GL_ONE));
    EXPECT_EQ(clone->GetBlendDestination(), GLenum(GL_ONE));
    EXPECT_FALSE(clone->GetDepthTest());
    EXPECT_FLOAT_EQ(clone->GetAlphaThreshold(), 0.0f);
}

TEST_F(MaterialTest, SettersAndTheStateCache)
{
    CRefPtr<CMaterial> material = CMaterial::Create();
    // Makes the material current, which is what lets the next SetMaterial with the same pointer be
    // skipped.
    graphics->SetMaterial(material.Get());

    // The same factors: the cache keeps the material as current.
    material->SetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Marks the GL state so that a skipped call can be told from a repeated one: GL_ZERO survives
    // only if SetMaterial does nothing, and applying the material again would put GL_SRC_ALPHA
    // back.
    glBlendFunc(GL_ZERO, GL_ZERO); // behind the cache's back
    graphics->SetMaterial(material.Get());
    GLint source = -1;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ZERO);

    // New factors: the next SetMaterial applies it again.
    material->SetBlend(GL_ONE, GL_ONE);
    graphics->SetMaterial(material.Get());
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE);

    // Stage setters ignore units the GL lacks and grow the stages up to the one set.
    CTexture* red = CTextureSet::Get()->FindOrLoad("red").Get();
    const int units = static_cast<int>(graphics->GetUnitCount());
    // The unit count is itself one past the last valid index, so this and -1 test both ends of the
    // range.
    material->SetTexture(units, red);
    material->SetTexture(-1, red);
    material->SetFilter(units, 3);
    EXPECT_EQ(material->GetUnitCount(), 0u);
    // Setting the last unit fills the ones before it with blank stages. Unit 0 therefore exists
    // for SetFilter to change, but has no texture.
    material->SetTexture(units - 1, red);
    material->SetFilter(0, 3);
    ASSERT_EQ(material->GetUnitCount(), size_t(units));
    EXPECT_EQ(material->GetTexture(units - 1).Get(), red);
    EXPECT_EQ(material->GetUnits()[0].filter, 3);
    EXPECT_EQ(material->GetTexture(0).Get(), nullptr);

}

TEST_F(MaterialTest, TwoStagesAndTheirCombinerDraw)
{
    if (graphics->GetUnitCount() < 2)
        GTEST_SKIP() << "the GL has one texture unit";
    // Solid colours keep filtering and the exact sample position out of the result, so the
    // expected pixels follow from the combiner alone.
    WriteSolid("red", 0xff0000ffu);
    WriteSolid("green", 0x00ff00ffu);
    // Half alpha: the combiner's third argument is read through the GL's own
    // third operand, the source's alpha.
    WriteSolid("grey", 0x80808080u);
    WriteMaterials(R"(<materials>
        <added blend-src="one" blend-dst="zero">
          <textureunit texture="red" filter="point" mipmap="false"/>
          <textureunit unit="1" texture="green" mipmap="false" mode="combine" combine-rgb="add"
                       src0-rgb="texture" src1-rgb="previous"/>
        </added>
        <halved blend-src="one" blend-dst="zero">
          <textureunit texture="green" mipmap="false"/>
          <textureunit unit="1" texture="grey" mipmap="false" mode="combine" combine-rgb="interpolate"
                       src0-rgb="constant" src1-rgb="previous" src2-rgb="texture" colour="#0000ffff"/>
        </halved>
        <base texture="red" blend-src="one" blend-dst="zero" mipmap="false"/>
      </materials>)");
    CMaterialSet* set = CMaterialSet::Get();

    // The quad is white, so modulating leaves a texture's colour as it is. "added" gives (1, 0, 0)
    // + (0, 1, 0), which is yellow. "halved" mixes by the grey alpha, 128 / 255: blue takes about
    // 0.5 from the constant and green about 0.5 from the stage before, hence 0x008080.
    const struct
    {
        const char* material;
        uint32_t expected;
    } cases[] = {
        {"added", 0xffff0000u}, // red + green
        {"halved", 0x00808000u}, // half constant blue, half green
        {"base", 0xff000000u}, // the second stage is gone again
    };
    // Order matters: "base" has one stage and comes after materials with two, so a second unit
    // left switched on would tint its red.
    for (const auto& c : cases)
    {
        ClearScreen(0x000000);
        DrawQuad(set->FindMaterial(c.material).Get(), Vector4<float>::One);
        EXPECT_TRUE(Near(Pixel(8, 8), c.expected)) << c.material;
        // Lies outside the 32-pixel quad, so it must keep the clear colour.
        EXPECT_EQ(Pixel(48, 48), 0u) << c.material;
    }
}

TEST_F(MaterialTest, BlendingAlphaTestAndDepthFromTheMaterial)
{
    // The first row adds: 0x40 is 64, half red is about 128, and 192 is 0xc0. The second uses the
    // default blend, where white at alpha 0.5 over black gives 0x80 in each channel. The threshold
    // rows differ only in alpha: 0.6 passes 0.5 and draws green, 0.4 fails and leaves the blue
    // background.
    const struct
    {
        const char* markup;
        uint32_t clear;
        // The value the depth buffer is cleared to. The quad lies at 0.5, so with the test on it
        // is hidden behind 0.25 and visible in front of 0.75; with the test off, 0.25 does not
        // stop it.
        float depth;
        Vector4<float> colour;
        // In the colour mask row only green and alpha are written, so white adds ff in green while
        // red stays 0 and blue keeps its 0x40.
        uint32_t expected;
    } cases[] = {
        {R"(<m blend-src="one" blend-dst="one"/>)", 0x400000, 1.0f, {0.5f, 0.0f, 0.0f, 1.0f}, 0xc0000000u},
        {R"(<m/>)", 0x000000, 1.0f, {1.0f, 1.0f, 1.0f, 0.5f}, 0x80808000u},
        {R"(<m blend-src="one" blend-dst="zero" alphathreshold="0.5"/>)", 0x000040, 1.0f, {0.0f, 1.0f, 0.0f, 0.6f},
         0x00ff0000u},
        {R"(<m blend-src="one" blend-dst="zero" alphathreshold="0.5"/>)", 0x000040, 1.0f, {0.0f, 1.0f, 0.0f, 0.4f},
         0x00004000u},
        {R"(<m depthtest="true"/>)", 0x000040, 0.25f, Vector4<float>::One, 0x00004000u},
        {R"(<m depthtest="false"/>)", 0x000040, 0.25f, Vector4<float>::One, 0xffffff00u},
        {R"(<m depthtest="true"/>)", 0x000040, 0.75f, Vector4<float>::One, 0xffffff00u},
        {R"(<m colourset="0,1,0,1"/>)", 0x000040, 1.0f, Vector4<float>::One, 0x00ff4000u},
        {R"(<m style="null"/>)", 0x000040, 1.0f, Vector4<float>::One, 0x00004000u},
    };
    for (const auto& c : cases)
    {
        CRefPtr<CMaterial> material = CMaterial::CreateFromElement(Element(c.markup));
        ClearScreen(c.clear, c.depth);
        DrawQuad(material.Get(), c.colour);
        EXPECT_TRUE(Near(Pixel(8, 8), c.expected)) << c.markup << " alpha " << c.colour.w;
    }

    // Depth writes: a quad behind the first passes only when the first
    // wrote no depth.
    for (const bool writes : {true, false})
    {
        // The first material asks for a depth write without a depth test. GL writes no depth while
        // GL_DEPTH_TEST is disabled, so a material that merely disabled it would lose the write
        // and fail the first pass.
        CRefPtr<CMaterial> first = CMaterial::CreateFromElement(
            Element(std::string("<m depthset=\"") + (writes ? "1" : "0") + "\" blend-src=\"one\" blend-dst=\"zero\"/>"));
        CRefPtr<CMaterial> tested = CMaterial::CreateFromElement(Element(R"(<m depthtest="1" blend-src="one" blend-dst="zero"/>)"));
        ClearScreen(0x000000, 1.0f);
        {
            // The inner scope ends this view before DrawQuad pushes its own.
            CView screen = CView::PushScreen();
            // At z 0.5 this quad is nearer than the one DrawQuad puts at z 0.
            CQuadList front(Vector3<float>(0.0f, 0.0f, 0.5f), Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f), first.Get(),
                            Vector4<float>(1.0f, 0.0f, 0.0f, 1.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
            front.Draw();
        }
        DrawQuad(tested.Get(), Vector4<float>(0.0f, 1.0f, 0.0f, 1.0f));
        // Red stays if its depth was stored and turned the green quad away; otherwise green covers
        // it.
        EXPECT_EQ(Pixel(8, 8), writes ? 0xff000000u : 0x00ff0000u) << writes;
    }
}

TEST_F(MaterialTest, RegistryNamesAndFallbacks)
{
    WriteSolid("red", 0xff0000ffu);
    WriteMaterials(R"(<materials>
        <null style="null"/>
        <glow texture="red" blend-src="one" blend-dst="zero"/>
        <lost texture="nosuchtexture" blend-src="one" blend-dst="zero"/>
      </materials>)");
    CMaterialSet* set = CMaterialSet::Get();
    // Counted before the lookups below, which make further materials for names the document lacks.
    EXPECT_EQ(set->GetCount(), 3u);

    // An empty name and a null pointer both mean the document's "null" material, so callers
    // without a material name get one that draws nothing.
    EXPECT_EQ(set->FindMaterial("").Get(), set->FindMaterial("null").Get());
    EXPECT_EQ(set->FindMaterial(static_cast<const char*>(nullptr)).Get(), set->FindMaterial("null").Get());
    EXPECT_TRUE(set->FindMaterial("").Get()->IsNullStyle());

    // A name outside the document is a material over that texture, made once;
    // names differ by case.
    CRefPtr<CMaterial> red = set->FindMaterial("red");
    EXPECT_EQ(set->FindMaterial("red").Get(), red.Get());
    EXPECT_NE(set->FindMaterial("Red").Get(), red.Get());
    EXPECT_EQ(red->GetName(), "red");
    ASSERT_EQ(red->GetUnitCount(), 1u);
    EXPECT_EQ(red->GetTexture(0)->GetName(), "red");

    // The default material: stageless, kept by the registry, applied for none.
    CMaterial* fallback = set->GetDefault();
    EXPECT_EQ(set->GetDefault(), fallback);
    EXPECT_EQ(fallback->GetUnitCount(), 0u);
    // Sets a blend that the default material does not have, so reading GL_SRC_ALPHA below proves
    // that SetMaterial(nullptr) applied the default instead of leaving the state alone.
    glBlendFunc(GL_ZERO, GL_ZERO);
    graphics->SetMaterial(nullptr);
    GLint source = -1;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);

    // Textures that do not exist draw nothing rather than untextured quads.
    for (const char* name : {"lost", "nosuchname", "Red"})
    {
        // A dark blue background shows up both likely mistakes, as an untextured quad would be
        // white and an empty texture might draw black.
        ClearScreen(0x000040);
        DrawQuad(set->FindMaterial(name).Get(), Vector4<float>::One);
        EXPECT_EQ(Pixel(8, 8), 0x00004000u) << name;
    }
    ClearScreen(0x000040);
    // The counterpart to the loop: a material whose texture exists does draw, so the unchanged
    // pixels above do not come from a broken setup.
    DrawQuad(set->FindMaterial("glow").Get(), Vector4<float>::One);
    EXPECT_EQ(Pixel(8, 8), 0xff000000u);
}

TEST_F(MaterialTest, RegistryReloadsInPlace)
{
    WriteMaterials(R"(<materials><glow blend-src="one" blend-dst="one"/><glow blend-src="zero"/></materials>)");
    CMaterialSet* set = CMaterialSet::Get();
    CRefPtr<CMaterial> glow = set->FindMaterial("glow");
    EXPECT_EQ(glow->GetBlendSource(), GLenum(GL_ZERO)); // the later element wins
    // Made from its name alone and then changed by hand, to show later that a reload leaves
    // materials outside the document as they are.
    CRefPtr<CMaterial> red = set->FindMaterial("red");
    red->SetBlend(GL_ONE, GL_ONE);
    // Makes glow current before the reload. If the reload did not tell the cache, the SetMaterial
    // after it would be skipped and GL would keep the old blend.
    graphics->SetMaterial(glow.Get());

    WriteMaterials(R"(<materials><glow blend-src="dst_alpha"/><fresh blend-src="one"/></materials>)");
    ASSERT_TRUE(set->Reload());
    // Reload refills the existing object, so pointers held across it stay good and see the new
    // values.
    EXPECT_EQ(set->FindMaterial("glow").Get(), glow.Get());
    EXPECT_EQ(glow->GetBlendSource(), GLenum(GL_DST_ALPHA));
    EXPECT_EQ(red->GetBlendSource(), GLenum(GL_ONE)); // the document does not define it
    EXPECT_EQ(set->FindMaterial("fresh")->GetBlendSource(), GLenum(GL_ONE));
    // The reloaded material was current: it is applied again.
    graphics->SetMaterial(glow.Get());
    GLint source = -1;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_DST_ALPHA);

    // A broken or missing document changes nothing.
    for (const char* bytes : {"<materials><glow blend-src=\"zero\"", ""})
    {
        // The empty string stands for a missing file: it removes the document instead of writing
        // one.
        if (*bytes)
            WriteMaterials(bytes);
        else
            std::remove(install.File("data/materials.xml").c_str());
        EXPECT_FALSE(set->Reload()) << bytes;
        // The cut-off document begins to set glow to zero, so a reload that applied elements
        // before the parse had succeeded would show here.
        EXPECT_EQ(glow->GetBlendSource(), GLenum(GL_DST_ALPHA)) << bytes;
    }

    // Material::Reload moves to the next variant that passes.
    WriteMaterials(R"(<materials><v><variant blend-src="zero"/><variant caps="mt99"/><variant blend-src="one"/></v></materials>)");
    // Drops the registry so that the next Get reads the new document from the start, with the
    // variant search at 0.
    CMaterialSet::Factory(false);
    CRefPtr<CMaterial> v = CMaterialSet::Get()->FindMaterial("v");
    EXPECT_EQ(v->GetVariant(), 0);
    // The search goes on after the current variant: from 0 it passes over 1, as this GL has no 99
    // units, and stops at 2.
    EXPECT_TRUE(v->Reload());
    EXPECT_EQ(v->GetVariant(), 2);
    EXPECT_EQ(v->GetBlendSource(), GLenum(GL_ONE));
    // Nothing follows variant 2, so the call reports false and the material keeps what it has.
    EXPECT_FALSE(v->Reload());
    EXPECT_EQ(v->GetVariant(), 2);
}

TEST_F(MaterialTest, BrokenDocumentGivesTextureMaterials)
{
    WriteSolid("red", 0xff0000ffu);
    WriteMaterials("<materials><null style=\"null\"/><glow texture=\"red\"");
    CMaterialSet* set = CMaterialSet::Get();
    // The "null" element is complete, yet it is not kept: a document that fails to parse yields no
    // materials.
    EXPECT_EQ(set->GetCount(), 0u);
    ClearScreen(0x000040);
    DrawQuad(set->FindMaterial("").Get(), Vector4<float>::One); // a texture named "null": nothing
    EXPECT_EQ(Pixel(8, 8), 0x00004000u);
    // Drawn over the same background without a clear, which works because the quad above left it
    // untouched. The material made from the name uses the default blend, and the texture's alpha
    // of 1 gives pure red.
    DrawQuad(set->FindMaterial("red").Get(), Vector4<float>::One);
    EXPECT_EQ(Pixel(8, 8), 0xff000000u);
}

TEST_F(MaterialTest, TheGamesDocumentNamesOnlyTexturesThatExist)
{
    const std::string install = std::filesystem::path(FROG_TEST_DATA_DIR).parent_path().string() + "/";
    // Points file lookups at the directory above the test data instead of the fixture's own. This
    // has to come before the registry is first asked for, or it would read the wrong document.
    PlatformSetInstallDir(install);
    CXmlHandle document;
    // The document is also read directly, to get the element names to look up in the registry.
    ASSERT_TRUE(CXmlNode::LoadFile(document, "materials", CFileSystem::kLocData));
    CMaterialSet* set = CMaterialSet::Get();
    for (CXmlNode* child = document.Root()->FirstChild(); child; child = child->NextSibling())
    {
        CRefPtr<CMaterial> material = set->FindMaterial(child->Name());
        for (const CTextureUnit& unit : material->GetUnits())
        {
            // Names beginning with "_" are pictures the game renders itself.
            const bool exists = !unit.GetTexture() || unit.GetTexture()->GetName()[0] == '_' ||
                                CTextureSet::TextureFileExists(unit.GetTexture()->GetName());
            EXPECT_TRUE(exists) << child->Name();
        }
    }
    EXPECT_TRUE(set->FindMaterial("null")->IsNullStyle());

    // The loading picture draws.
    ClearScreen(0x000000);
    DrawQuad(set->FindMaterial("startup").Get(), Vector4<float>::One);
    // Asks only for something other than black, so the picture may change as long as this pixel is
    // not black.
    EXPECT_NE(Pixel(8, 8), 0u);
}
