// Render targets against the real GL: drawing into a texture and reading it
// back, sizes relative to the screen, nesting, double buffering, and a
// framebuffer the GL cannot draw into.
#include "GlTestContext.h"
#include "Graphics/OpenGL.h"
#include "Graphics/RenderScope.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
CRefPtr<CTexture> MakeTarget(const char* name, int width, int height, int kind = CTexture::kProgram)
{
    CRefPtr<CTexture> texture = CTexture::Create(name);
    texture->SetKind(kind);
    texture->SetCompressMode(CTexture::kCompressNever);
    texture->SetFormat(GL_RGBA, false);
    texture->SetSize(Vector2<int>(width, height));
    return texture;
}

// Clears the current target to green and fills the view's left half red.
void DrawHalves(float width, float height)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CGlTestContext::FillRect(0, 0, width / 2, height, 1, 0, 0);
}

class RenderTargetTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_GL(); }
    // The drawing here switches texturing off behind the graphics object's
    // back; the tests after these expect it on in every unit, as it keeps it.
    void TearDown() override
    {
        CGraphics::Get()->BindFramebuffer(0);
        CGraphics::Get()->InitTextureUnits();
    }
};
} // namespace

TEST_F(RenderTargetTest, DrawsIntoTheImagePartAndReadsBack)
{
    CRefPtr<CTexture> target = MakeTarget("_target", 20, 10);
    {
        CRenderScope scope(target.Get(), Vector4<float>(0, 0, 20, 10));
        ASSERT_TRUE(scope.IsBound());
        EXPECT_NE(CGraphics::Get()->GetFramebuffer(), 0u);
        const int* viewport = CGraphics::Get()->GetViewport();
        EXPECT_EQ(viewport[2], 20);
        EXPECT_EQ(viewport[3], 10);
        DrawHalves(20, 10);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(2, 5)), 0xFF0000u);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(17, 5)), 0x00FF00u);
    }
    EXPECT_EQ(CGraphics::Get()->GetFramebuffer(), 0u);
    EXPECT_EQ(target->GetSize(), Vector2<int>(32, 32));
    EXPECT_FLOAT_EQ(target->GetTextureMatrix().m[5], 10.0f / 32.0f);

    // Sampled through its matrix, only the drawn part shows.
    DrawTexture(target.Get(), 20, 10);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, 1)), 0xFF0000u);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(18, 8)), 0x00FF00u);
}

// Released (a new video mode, say) and made again, a target comes back at its
// image size, not at the storage size of the first creation.
TEST_F(RenderTargetTest, ARemadeTargetKeepsItsImageSize)
{
    CRefPtr<CTexture> target = MakeTarget("_remade", 300, 200);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        target->ReleaseGL();
        {
            CRenderScope scope(target.Get(), Vector4<float>(0, 0, 300, 200));
            ASSERT_TRUE(scope.IsBound());
            const int* viewport = CGraphics::Get()->GetViewport();
            EXPECT_EQ(viewport[2], 300);
            EXPECT_EQ(viewport[3], 200);
            DrawHalves(300, 200);
        }
        EXPECT_EQ(target->GetSize(), Vector2<int>(512, 512));
        EXPECT_FLOAT_EQ(target->GetTextureMatrix().m[0], 300.0f / 512.0f);
        EXPECT_FLOAT_EQ(target->GetTextureMatrix().m[5], 200.0f / 512.0f);
        EXPECT_EQ(CRenderScope::TargetViewport(target.Get()), Vector4<int>(0, 0, 300, 200));
    }
    // Asking for the size it already has keeps what was drawn.
    target->SetSize(Vector2<int>(300, 200));
    EXPECT_TRUE(target->HasName());
}

TEST_F(RenderTargetTest, NestedScopesRestoreTheirFramebuffers)
{
    CRefPtr<CTexture> outer = MakeTarget("_outer", 8, 8);
    CRefPtr<CTexture> inner = MakeTarget("_inner", 8, 8);
    {
        CRenderScope a(outer.Get(), Vector4<float>(0, 0, 8, 8));
        const GLuint outerFramebuffer = CGraphics::Get()->GetFramebuffer();
        {
            CRenderScope b(inner.Get(), Vector4<float>(0, 0, 8, 8));
            EXPECT_NE(CGraphics::Get()->GetFramebuffer(), outerFramebuffer);
            // Already the target: a second begin does nothing.
            EXPECT_FALSE(inner->BindTarget(1));
        }
        EXPECT_EQ(CGraphics::Get()->GetFramebuffer(), outerFramebuffer);
    }
    EXPECT_EQ(CGraphics::Get()->GetFramebuffer(), 0u);
    EXPECT_TRUE(inner->BindTarget(0)); // an end without a begin does nothing
    EXPECT_EQ(CGraphics::Get()->GetFramebuffer(), 0u);
}

TEST_F(RenderTargetTest, SizeRelativeToTheDefaultView)
{
    CView& view = CView::Default();
    const Vector4<int> savedViewport = view.GetViewport();
    const Vector4<float> savedView = view.GetView();
    view.ApplyOrtho(Vector4<int>(0, 0, 1024, 768), Vector4<float>(0, 0, 1024, 768));

    CRefPtr<CTexture> target = MakeTarget("_relative", 1, 1);
    target->SetRelativeSize(Vector2<float>(0.5f, 0.5f));
    target->Realize();
    EXPECT_EQ(target->GetSize(), Vector2<int>(512, 512));
    EXPECT_FLOAT_EQ(target->GetTextureMatrix().m[0], 1.0f);
    EXPECT_FLOAT_EQ(target->GetTextureMatrix().m[5], 0.75f);
    EXPECT_EQ(CRenderScope::TargetViewport(target.Get()), Vector4<int>(0, 0, 512, 384));

    view.ApplyOrtho(savedViewport, savedView);
}

TEST_F(RenderTargetTest, DoubleBufferedTargetSamplesWhatWasJustDrawn)
{
    CRefPtr<CTexture> target = MakeTarget("_double", 4, 4, CTexture::kDoubleTarget);
    target->Realize();
    const GLuint first = target->GetGLName();
    const GLuint second = target->GetSecondGLName();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(first, second);
    {
        CRenderScope scope(target.Get(), Vector4<float>(0, 0, 4, 4), 2);
        ASSERT_TRUE(scope.IsBound());
        DrawHalves(4, 4);
    }
    EXPECT_EQ(target->GetGLName(), second);
    EXPECT_EQ(target->GetSecondGLName(), first);
    DrawTexture(target.Get(), 4, 4);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(0, 1)), 0xFF0000u);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(3, 1)), 0x00FF00u);
}

// A picture drawn once gives back its framebuffer and depth buffer and keeps
// its pixels; drawn into again, it gets a working depth buffer anew.
TEST_F(RenderTargetTest, APictureDrawnOnceKeepsItsPixelsAndDrawsAgainWithDepth)
{
    CRefPtr<CTexture> target = MakeTarget("_deep", 8, 8);
    target->SetFormat(GL_RGBA, true);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        {
            CRenderScope scope(target.Get(), Vector4<float>(0, 0, 8, 8));
            ASSERT_TRUE(scope.IsBound());
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glClearDepthf(1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDepthFunc(GL_ALWAYS);
            CGlTestContext::FillRect(0, 0, 8, 8, 1, 0, 0);
            // At the same depth, not nearer: only a depth buffer hides it.
            glDepthFunc(GL_LESS);
            CGlTestContext::FillRect(0, 0, 8, 8, 0, 1, 0);
            glDisable(GL_DEPTH_TEST);
            EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(4, 4)), 0xFF0000u);
            // Still the target: nothing is given back.
            target->ReleaseDrawingObjects();
            EXPECT_NE(target->GetFramebuffer(), 0u);
        }
        target->ReleaseDrawingObjects();
        EXPECT_EQ(target->GetFramebuffer(), 0u);
        ASSERT_TRUE(target->HasName());
        glClear(GL_COLOR_BUFFER_BIT);
        DrawTexture(target.Get(), 8, 8);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(4, 4)), 0xFF0000u);
    }
}

// A picture the program keeps is stored at its own size, depth buffer and
// all, where the GL takes textures of any size (Mesa does), and comes back at
// that size when made again; other targets keep the square storage.
TEST_F(RenderTargetTest, AKeptPictureIsStoredAtItsOwnSize)
{
    ASSERT_TRUE(COpenGL::Get()->TakesAnyTextureSize());
    CRefPtr<CTexture> picture = CTexture::CreatePicture("_own", Vector2<int>(60, 40), true);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        picture->ReleaseGL();
        {
            CRenderScope scope(picture.Get(), Vector4<float>(0, 0, 60, 40));
            ASSERT_TRUE(scope.IsBound());
            glClearDepthf(1.0f);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawHalves(60, 40);
            EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(29, 20)), 0xFF0000u);
            EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(30, 20)), 0x00FF00u);
        }
        EXPECT_EQ(picture->GetSize(), Vector2<int>(60, 40));
        EXPECT_FLOAT_EQ(picture->GetTextureMatrix().m[0], 1.0f);
        EXPECT_FLOAT_EQ(picture->GetTextureMatrix().m[5], 1.0f);
        EXPECT_EQ(CRenderScope::TargetViewport(picture.Get()), Vector4<int>(0, 0, 60, 40));
        // Shown whole: the edge between the halves stays where it was drawn.
        DrawTexture(picture.Get(), 60, 40);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(29, 20)), 0xFF0000u);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(30, 20)), 0x00FF00u);
    }
    CRefPtr<CTexture> target = MakeTarget("_square", 60, 40);
    ASSERT_TRUE(target->CreateRenderTarget());
    EXPECT_EQ(target->GetSize(), Vector2<int>(64, 64));
}

// A luminance texture is no colour attachment this GL can draw into: the
// target fails and drawing stays on the screen.
TEST_F(RenderTargetTest, IncompleteFramebufferLeavesTheScreenBound)
{
    CRefPtr<CTexture> target = MakeTarget("_grey", 8, 8);
    target->SetFormat(GL_LUMINANCE, false);
    CRenderScope scope(target.Get(), Vector4<float>(0, 0, 8, 8));
    EXPECT_FALSE(scope.IsBound());
    EXPECT_EQ(CGraphics::Get()->GetFramebuffer(), 0u);
    EXPECT_FALSE(target->IsTarget());
}
