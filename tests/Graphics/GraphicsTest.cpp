// The GL state cache against the real context: state read back with glGet*,
// drawing read back with glReadPixels, and the count of calls that reached GL
// to show what the cache skipped.
#include "GlTestContext.h"

#include "Graphics/Display.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Platform/GlEntryPoints.h"

#include <GLES/glext.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A real 1x1 GL texture of one colour.
class CSolidTexture : public CGraphicsTexture
{
public:
    explicit CSolidTexture(uint32_t rgba, bool mipmapped = false) : m_mipmapped(mipmapped)
    {
        const uint8_t texel[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_matrix.Scale(Vector3<float>(0.5f, 0.25f, 1.0f));
    }
    ~CSolidTexture() { glDeleteTextures(1, &m_name); }

    void BindOnActiveUnit() override
    {
        ++binds;
        glBindTexture(GL_TEXTURE_2D, m_name);
    }
    bool IsMipmapped() const override { return m_mipmapped; }
    const Matrix4& GetTextureMatrix() const override { return m_matrix; }

    GLuint Name() const { return m_name; }
    int binds = 0;

private:
    GLuint m_name = 0;
    bool m_mipmapped;
    Matrix4 m_matrix;
};

// A material that sets one blend through the cache and counts its uses.
class CCountingMaterial : public CGraphicsMaterial
{
public:
    void Apply() override
    {
        ++applied;
        CGraphics::Get()->SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    int applied = 0;
};

CCountingMaterial* s_default = nullptr;
CGraphicsMaterial* DefaultMaterial() { return s_default; }

GLint BoundTextureOn(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GL_TEXTURE0);
    return name;
}

GLint TexEnvOn(int unit, GLenum name)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint value = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    glActiveTexture(GL_TEXTURE0);
    return value;
}

void ColourWriteMask(GLboolean mask[4])
{
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
}

// A render target the cache binds: a square texture attached to a
// framebuffer object, both deleted with it.
struct CTestTarget
{
    explicit CTestTarget(int side)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        gl.genFramebuffers(1, &framebuffer);
    }
    ~CTestTarget()
    {
        gl.deleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    // Binds it through the cache with the texture attached; true when the
    // GL takes it.
    bool Bind(CGraphics* graphics) const
    {
        graphics->BindFramebuffer(framebuffer);
        gl.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
        return gl.checkFramebufferStatus(GL_FRAMEBUFFER_OES) == static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES);
    }
    const CGlEntryPoints& gl = CGlEntryPoints::Get();
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

class GraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_GL();
        graphics = CGraphics::Get();
        ASSERT_TRUE(graphics->IsReady());
        CDisplay::SetWindowSize(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
        CDisplay::SetOrientation(0.0f);
        graphics->BindFramebuffer(0);
        graphics->ResetStateCache();
    }
    CGraphics* graphics = nullptr;
};
}

TEST_F(GraphicsTest, BlendAndAlphaTestSkipWhatIsInForce)
{
    graphics->SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);

    // One/zero is no blending at all.
    const uint64_t before = graphics->GetStateCallCount();
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(graphics->GetStateCallCount(), before + 1);

    // A change made behind the cache's back proves the repeat never reached GL.
    glEnable(GL_BLEND);
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    graphics->SetAlphaFunc(GL_GREATER, 0.25f);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.25f);
    graphics->SetAlphaFunc(GL_GREATER, 0.5f); // the reference alone differs
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.5f);
    graphics->SetAlphaFunc(GL_ALWAYS, 0.75f);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(GraphicsTest, ResetSendsEveryStateAgain)
{
    graphics->SetDepthFunc(GL_LEQUAL);
    graphics->SetDepthMask(false);
    graphics->SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    graphics->ResetStateCache();
    graphics->SetDepthFunc(GL_LEQUAL);
    graphics->SetDepthMask(false);
    graphics->SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_FALSE(depthMask);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint active = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
}

TEST_F(GraphicsTest, ScreenAlphaIsNeverWrittenButTargetAlphaIs)
{
    GLboolean mask[4];
    graphics->SetColourMask(1, 1, 1, 1);
    ColourWriteMask(mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2]);
    EXPECT_FALSE(mask[3]);

    // A render target: a texture attached to a framebuffer object.
    ASSERT_TRUE(CGlEntryPoints::Get().HasFramebuffers());
    const CTestTarget target(4);
    ASSERT_TRUE(target.Bind(graphics));
    graphics->SetColourMask(1, 1, 1, 1);
    ColourWriteMask(mask);
    EXPECT_TRUE(mask[3]);
    graphics->ClearColour(Vector4<float>(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(CGlTestContext::ReadPixel(1, 1), 0xff000080u);
    ColourWriteMask(mask);
    EXPECT_TRUE(mask[3]);

    // Back on the screen: the clear writes alpha, later drawing does not.
    graphics->BindFramebuffer(0);
    graphics->ClearColour(Vector4<float>(0.0f, 1.0f, 0.0f, 0.25f));
    EXPECT_EQ(CGlTestContext::ReadPixel(1, 1), 0x00ff0040u);
    ColourWriteMask(mask);
    EXPECT_FALSE(mask[3]);
    graphics->SetColourMask(1, 1, 1, 1); // the clear left the cache at all-on
    ColourWriteMask(mask);
    EXPECT_FALSE(mask[3]);
}

TEST_F(GraphicsTest, ClearSetsColourAndDepth)
{
    graphics->SetDepthMask(false);
    graphics->Clear(Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.25f);
    EXPECT_EQ(CGlTestContext::ReadPixel(3, 3) & 0xffffff00u, 0x0000ff00u);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);

    // The depth buffer holds 0.25: a quad at window depth 0.5 fails GL_LESS
    // and passes GL_GREATER.
    CView screen = CView::PushScreen();
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    graphics->SetDepthFunc(GL_LESS);
    CGlTestContext::FillRect(0, 0, 8, 8, 1, 0, 0);
    EXPECT_EQ(CGlTestContext::ReadPixel(4, CGlTestContext::kHeight - 4) & 0xffffff00u, 0x0000ff00u);
    graphics->SetDepthFunc(GL_GREATER);
    CGlTestContext::FillRect(0, 0, 8, 8, 1, 0, 0);
    EXPECT_EQ(CGlTestContext::ReadPixel(4, CGlTestContext::kHeight - 4) & 0xffffff00u, 0xff000000u);
    graphics->SetDepthFunc(GL_ALWAYS);
}

TEST_F(GraphicsTest, ADepthClearWithinABoxClearsOnlyThereAndWithinTheScissor)
{
    graphics->Clear(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    CView screen = CView::PushScreen();
    const int width = CGlTestContext::kWidth, height = CGlTestContext::kHeight;
    // The box (screen units, y down) reaches past a scissor of the left half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width / 2, height);
    graphics->ClearDepthWithin(0.0f, Vector4<float>(8.0f, 8.0f, 48.0f, 24.0f));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, 0, width / 2, height}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);

    // A quad at window depth 0.5 passes GL_LESS only where the depth is 1.
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    graphics->SetDepthFunc(GL_LESS);
    CGlTestContext::FillRect(0, 0, width, height, 1, 0, 0);
    graphics->SetDepthFunc(GL_ALWAYS);
    const auto shown = [&](int x, int y) { return CGlTestContext::ReadPixel(x, height - 1 - y) & 0xffffff00u; };
    EXPECT_EQ(shown(16, 16), 0x00000000u) << "in the box and the scissor";
    EXPECT_EQ(shown(40, 16), 0xff000000u) << "in the box, past the scissor";
    EXPECT_EQ(shown(3, 16), 0xff000000u) << "left of the box";
    EXPECT_EQ(shown(16, 40), 0xff000000u) << "below the box";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GraphicsTest, TheDepthTestIsOffOnlyWhileItCanNeitherFailNorWrite)
{
    graphics->Clear(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    CView screen = CView::PushScreen();
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    graphics->SetDepthFunc(GL_ALWAYS);
    graphics->SetDepthMask(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    CGlTestContext::FillRect(0, 0, 16, 8, 0, 0, 1);
    EXPECT_EQ(CGlTestContext::ReadPixel(12, CGlTestContext::kHeight - 4) & 0xffffff00u, 0x0000ff00u);

    // The GL writes depth only with its test on: this quad leaves its depth
    // (0.5) on the left half, and a quad at the same depth then fails GL_LESS
    // there and passes on the right.
    graphics->SetDepthMask(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    CGlTestContext::FillRect(0, 0, 8, 8, 1, 0, 0);
    graphics->SetDepthMask(false);
    graphics->SetDepthFunc(GL_LESS);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    CGlTestContext::FillRect(0, 0, 16, 8, 0, 1, 0);
    EXPECT_EQ(CGlTestContext::ReadPixel(4, CGlTestContext::kHeight - 4) & 0xffffff00u, 0xff000000u);
    EXPECT_EQ(CGlTestContext::ReadPixel(12, CGlTestContext::kHeight - 4) & 0xffffff00u, 0x00ff0000u);

    // Off again once neither can happen; repeats reach no GL.
    graphics->SetDepthFunc(GL_ALWAYS);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    const uint64_t before = graphics->GetStateCallCount();
    graphics->SetDepthFunc(GL_ALWAYS);
    graphics->SetDepthMask(false);
    EXPECT_EQ(graphics->GetStateCallCount(), before);
}

TEST_F(GraphicsTest, MaterialIsAppliedOnlyWhenItChanges)
{
    CCountingMaterial material, other, fallback;
    s_default = &fallback;
    const CGraphics::DefaultMaterialSource registry = CGraphics::GetDefaultMaterialSource();
    CGraphics::SetDefaultMaterialSource(&DefaultMaterial);

    graphics->SetMaterial(&material);
    graphics->SetMaterial(&material);
    EXPECT_EQ(material.applied, 1);
    graphics->SetMaterial(&other);
    graphics->SetMaterial(&material);
    EXPECT_EQ(material.applied, 2);
    graphics->ForgetMaterial(&material);
    graphics->SetMaterial(&material);
    EXPECT_EQ(material.applied, 3);
    graphics->ResetStateCache();
    graphics->SetMaterial(&material);
    EXPECT_EQ(material.applied, 4);

    graphics->SetMaterial(nullptr);
    graphics->SetMaterial(nullptr);
    EXPECT_EQ(fallback.applied, 1);

    // With no default to apply nothing is recorded: the next request for
    // none, once there is a default, still reaches GL.
    CGraphics::SetDefaultMaterialSource(nullptr);
    graphics->SetMaterial(&material);
    graphics->SetMaterial(nullptr);
    CGraphics::SetDefaultMaterialSource(&DefaultMaterial);
    graphics->SetMaterial(nullptr);
    EXPECT_EQ(fallback.applied, 2);

    CGraphics::SetDefaultMaterialSource(registry);
    s_default = nullptr;
}

// Asked for no material before any material exists, the cache makes the
// material set and applies its default.
TEST_F(GraphicsTest, NoMaterialMakesTheMaterialSetWhenMissing)
{
    CMaterialSet::Factory(false);
    ASSERT_EQ(CMaterialSet::Exists(), nullptr);
    graphics->ResetStateCache();
    glBlendFunc(GL_ZERO, GL_ZERO);
    graphics->SetMaterial(nullptr);
    ASSERT_NE(CMaterialSet::Exists(), nullptr);
    GLint source = -1;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);

    // Recognised the second time: nothing reaches GL.
    glBlendFunc(GL_ZERO, GL_ZERO);
    graphics->SetMaterial(nullptr);
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ZERO);
    graphics->ResetStateCache();
    CMaterialSet::Factory(false);
}

TEST_F(GraphicsTest, OneStageBindsUnitZeroAndClearsTheOthers)
{
    const size_t units = graphics->GetUnitCount();
    ASSERT_GE(units, 2u);
    CSolidTexture red(0xff0000ffu), green(0x00ff00ffu);

    // Leave something on unit 1 first.
    CTextureStage leftover;
    leftover.texture = &green;
    leftover.envMode = GL_REPLACE;
    graphics->ApplyTextureUnit(1, &leftover);
    EXPECT_EQ(BoundTextureOn(1), static_cast<GLint>(green.Name()));

    CTextureStage stage;
    stage.texture = &red;
    stage.filter = 3;
    stage.matrix.SetTranslation(Vector3<float>(0.25f, 0.0f, 0.0f));
    graphics->ApplyTextureStages(std::vector<CTextureStage>{stage});

    EXPECT_EQ(BoundTextureOn(0), static_cast<GLint>(red.Name()));
    EXPECT_EQ(BoundTextureOn(1), 0);
    EXPECT_EQ(TexEnvOn(1, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(graphics->GetActiveUnit(), 0);

    // Trilinear without mipmaps falls back to linear.
    glBindTexture(GL_TEXTURE_2D, red.Name());
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);

    // The stage's matrix applies first, then the texture's: a translation by
    // 0.25 scaled by the texture's (0.5, 0.25).
    GLfloat matrix[16];
    glMatrixMode(GL_TEXTURE);
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    glMatrixMode(GL_MODELVIEW);
    EXPECT_FLOAT_EQ(matrix[0], 0.5f);
    EXPECT_FLOAT_EQ(matrix[5], 0.25f);
    EXPECT_FLOAT_EQ(matrix[12], 0.125f);

    // Applying it again binds nothing new.
    const int binds = red.binds;
    const uint64_t calls = graphics->GetStateCallCount();
    graphics->ApplyTextureStages(std::vector<CTextureStage>{stage});
    EXPECT_EQ(red.binds, binds);
    EXPECT_EQ(graphics->GetStateCallCount(), calls);
}

TEST_F(GraphicsTest, MoreStagesThanUnitsKeepTheBaseStages)
{
    const size_t units = graphics->GetUnitCount();
    std::vector<std::unique_ptr<CSolidTexture>> textures;
    std::vector<CTextureStage> stages(units + 1);
    for (size_t i = 0; i < stages.size(); ++i)
    {
        textures.push_back(std::make_unique<CSolidTexture>(0x010101ffu * uint32_t(i + 1)));
        stages[i].texture = textures.back().get();
    }
    graphics->ApplyTextureStages(stages);
    for (size_t unit = 0; unit < units; ++unit)
        EXPECT_EQ(BoundTextureOn(static_cast<int>(unit)), static_cast<GLint>(textures[unit]->Name())) << unit;
    EXPECT_EQ(textures[units]->binds, 0); // the surplus top stage is dropped
    EXPECT_EQ(graphics->GetActiveUnit(), 0);
}

TEST_F(GraphicsTest, CombinerStageReachesGlAndDrawsItsResult)
{
    CSolidTexture red(0xff0000ffu);
    CTextureStage stage;
    stage.texture = &red;
    stage.envMode = GL_COMBINE;
    stage.combineRgb = GL_REPLACE;
    stage.sourceRgb[0] = GL_CONSTANT;
    stage.colour = Vector4<float>(0.0f, 1.0f, 0.0f, 1.0f);
    stage.rgbScale = 2.0f;
    graphics->ApplyTextureStages(std::vector<CTextureStage>{stage});

    EXPECT_EQ(TexEnvOn(0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(TexEnvOn(0, GL_COMBINE_RGB), GL_REPLACE);
    EXPECT_EQ(TexEnvOn(0, GL_SRC0_RGB), GL_CONSTANT);
    EXPECT_EQ(TexEnvOn(0, GL_COMBINE_ALPHA), GL_MODULATE);
    GLfloat scale = 0;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
    EXPECT_FLOAT_EQ(scale, 2.0f);

    // Drawn: the constant colour replaces the red texel.
    graphics->SetDepthFunc(GL_ALWAYS);
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    graphics->Clear(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    {
        CView screen = CView::PushScreen();
        const GLfloat uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs);
        CGlTestContext::FillRect(0, 0, 16, 16, 1, 1, 1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    EXPECT_EQ(CGlTestContext::ReadPixel(8, CGlTestContext::kHeight - 8) & 0xffffff00u, 0x00ff0000u);
    EXPECT_EQ(CGlTestContext::ReadPixel(40, 40) & 0xffffff00u, 0x00000000u);

    // Back to a plain modulating stage: the red texel shows.
    CTextureStage plain;
    plain.texture = &red;
    graphics->ApplyTextureStages(std::vector<CTextureStage>{plain});
    {
        CView screen = CView::PushScreen();
        const GLfloat uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs);
        CGlTestContext::FillRect(0, 0, 16, 16, 1, 1, 1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    EXPECT_EQ(CGlTestContext::ReadPixel(8, CGlTestContext::kHeight - 8) & 0xffffff00u, 0xff000000u);
    graphics->ApplyTextureStages(std::vector<CTextureStage>{});
}

// The wrap mode is state of the texture object: a second texture bound on a
// unit gets the stage's wrap even when the texture before had the same, and
// a texture whose wrap another unit changed gets it back.
TEST_F(GraphicsTest, EveryBoundTextureGetsItsStagesWrap)
{
    ASSERT_GE(graphics->GetUnitCount(), 2u);
    CSolidTexture first(0xff0000ffu), second(0x00ff00ffu);
    const auto wrapOf = [](const CSolidTexture& texture) {
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        return s == t ? s : -1;
    };
    CTextureStage clamped;
    clamped.wrap = GL_CLAMP_TO_EDGE;
    clamped.texture = &first;
    graphics->ApplyTextureUnit(0, &clamped);
    clamped.texture = &second;
    graphics->ApplyTextureUnit(0, &clamped);
    EXPECT_EQ(wrapOf(first), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapOf(second), GL_CLAMP_TO_EDGE);

    // Unit 1 repeats the texture unit 0 still holds clamped.
    CTextureStage repeated;
    repeated.texture = &second;
    graphics->ApplyTextureUnit(1, &repeated);
    EXPECT_EQ(wrapOf(second), GL_REPEAT);
    graphics->ApplyTextureUnit(0, &clamped);
    EXPECT_EQ(wrapOf(second), GL_CLAMP_TO_EDGE);
    graphics->ApplyTextureStages(std::vector<CTextureStage>{});
}

TEST_F(GraphicsTest, ForgottenTextureIsBoundAgain)
{
    ASSERT_GE(graphics->GetUnitCount(), 2u);
    CSolidTexture red(0xff0000ffu);
    graphics->BindTexture(0, &red);
    graphics->BindTexture(0, &red);
    EXPECT_EQ(red.binds, 1);
    graphics->ForgetTexture(&red);
    graphics->BindTexture(0, &red);
    EXPECT_EQ(red.binds, 2);
    // Held by two units, it is forgotten on both.
    graphics->BindTexture(1, &red);
    graphics->ForgetTexture(&red);
    graphics->BindTexture(0, &red);
    graphics->BindTexture(1, &red);
    EXPECT_EQ(red.binds, 5);
    graphics->BindTexture(static_cast<int>(graphics->GetUnitCount()), &red); // no such unit
    graphics->BindTexture(-1, &red);
    EXPECT_EQ(red.binds, 5);
    graphics->BindSingleTexture(nullptr);
    EXPECT_EQ(BoundTextureOn(0), 0);
}

TEST(GraphicsFullscreen, PreferenceText)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"true", true}, {"TRUE", true}, {"True", true}, {"1", true},     {"-3", true},
        {"12ab", true}, {"false", false}, {"0", false}, {"yes", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGraphics::ParseFullscreen(c.text), c.expected) << c.text;
}

TEST_F(GraphicsTest, TheScreensClipHoldsForEveryScissorButARenderTargetsAndTheOwedClear)
{
    const int w = CGlTestContext::kWidth, h = CGlTestContext::kHeight;
    const auto rgb = [](int x, int y) { return CGlTestContext::ReadPixel(x, y) & 0xffffff00u; };
    graphics->ClearColour(Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
    const Vector4<int> inside(8, 8, w - 16, h - 16);
    graphics->SetScreenClip(&inside);

    // A clear and a scissor reaching into the band paint only inside it.
    graphics->ClearColour(Vector4<float>(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(rgb(4, 4), 0x0000ff00u);
    EXPECT_EQ(rgb(w / 2, h / 2), 0xff000000u);
    graphics->ScissorScreen(Vector4<int>(0, 0, 16, 16));
    graphics->ClearColour(Vector4<float>(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(rgb(4, 4), 0x0000ff00u);
    EXPECT_EQ(rgb(12, 12), 0x00ff0000u);
    EXPECT_EQ(rgb(20, 20), 0xff000000u);
    graphics->EndScissor();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    // A render target is cleared whole, and the screen gets its clip back.
    ASSERT_TRUE(CGlEntryPoints::Get().HasFramebuffers());
    {
        const CTestTarget target(16);
        ASSERT_TRUE(target.Bind(graphics));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        graphics->ClearColour(Vector4<float>(1.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(rgb(1, 1), 0xffff0000u);
        graphics->BindFramebuffer(0);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }

    // The clear a frame owes leaves the band too.
    graphics->OweColourClear(Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
    graphics->PayColourClear();
    EXPECT_EQ(rgb(4, 4), 0x0000ff00u);
    EXPECT_EQ(rgb(w / 2, h / 2), 0xffffff00u);

    // Without the clip, everything.
    graphics->SetScreenClip(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    graphics->ClearColour(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(rgb(4, 4), 0x00000000u);
}
