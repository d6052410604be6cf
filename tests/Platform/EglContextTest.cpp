// The EGL context code against the real EGL: pbuffer contexts, the OES entry
// points, surface rebuilds and, when an X server is at hand, window contexts.
#include "Graphics/GlTestContext.h"

#include "Platform/GlEntryPoints.h"

#include <X11/Xlib.h>

#include <cstring>
#include <string>

TEST(EglContext, PbufferGivesCurrentEs11ContextWithEntryPoints)
{
    REQUIRE_GL();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES-CM 1.1", 0), 0u) << version;
    EXPECT_EQ(CGlTestContext::Get()->GetSurfaceSize(), Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));

    // The framebuffer entry points found through EGL actually work.
    const CGlEntryPoints& gl = CGlEntryPoints::Get();
    ASSERT_TRUE(gl.HasFramebuffers());
    ASSERT_NE(gl.generateMipmap, nullptr);
    GLuint framebuffer = 0;
    gl.genFramebuffers(1, &framebuffer);
    EXPECT_NE(framebuffer, 0u);
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(framebuffer));
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    gl.deleteFramebuffers(1, &framebuffer);
}

TEST(EglContext, RebuiltSurfaceKeepsContextObjectsAndSwaps)
{
    REQUIRE_GL();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(CGlTestContext::Resize(40, 30));
    EXPECT_EQ(CGlTestContext::Get()->GetSurfaceSize(), Vector2<int>(40, 30));
    EXPECT_TRUE(glIsTexture(texture)); // objects belong to the context, not the surface
    glClearColor(1, 0, 0, 1);
    glColorMask(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(CGlTestContext::ReadPixel(39, 29), 0xff0000ffu);
    EXPECT_TRUE(CGlTestContext::Get()->SwapBuffers());
    glDeleteTextures(1, &texture);
    ASSERT_TRUE(CGlTestContext::Resize(CGlTestContext::kWidth, CGlTestContext::kHeight));
}

TEST(EglContext, BadRequestsFailCleanly)
{
    CEglContext context;
    EXPECT_FALSE(context.CreatePbuffer(0, 10));
    EXPECT_FALSE(context.IsValid());
    EXPECT_FALSE(context.CreateWindow(nullptr, 0));
    EXPECT_FALSE(context.SwapBuffers());
    EXPECT_FALSE(context.RebuildSurface(10, 10));
    EXPECT_EQ(context.GetSurfaceSize(), Vector2<int>(0, 0));
    context.Terminate();
    context.Terminate();
}

// Needs an X server (DISPLAY); skipped without one.
TEST(EglContext, WindowContextDrawsAndSwaps)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X display";
    // Terminating the window's display unloads the driver of this context.
    CGlTestContext::KeepLibrariesLoaded();
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 48, 32, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    {
        CEglContext context;
        ASSERT_TRUE(context.CreateWindow(display, window));
        EXPECT_EQ(context.GetSurfaceSize(), Vector2<int>(48, 32));
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(CGlTestContext::ReadPixel(5, 5) & 0xffffff00u, 0x00ff0000u);
        EXPECT_TRUE(context.SwapBuffers());
        XResizeWindow(display, window, 64, 40);
        XSync(display, False);
        EXPECT_TRUE(context.RebuildSurface());
        EXPECT_TRUE(context.SwapBuffers());
        EXPECT_EQ(context.GetSurfaceSize(), Vector2<int>(64, 40));
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Handing each draw over costs nothing on a rasteriser that works on the
// game's thread, and doubles the processor time of one whose threads would
// otherwise draw while the game goes on: only llvmpipe with no threads.
TEST(EglContext, OnlyLlvmpipeWithNoThreadsRasterisesOnTheCaller)
{
    const char* llvmpipe = "llvmpipe (LLVM 15.0.7, 256 bits)";
    const struct
    {
        const char* renderer;
        const char* threads;
        bool onCaller;
    } cases[] = {
        {llvmpipe, "0", true},        {llvmpipe, "00", true},      {llvmpipe, "0x0", true},
        {llvmpipe, " 0", true},       {llvmpipe, nullptr, false},  {llvmpipe, "", false},
        {llvmpipe, "none", false},    {llvmpipe, "4", false},      {llvmpipe, "-1", false},
        {"softpipe", "0", false},     {"Mali-400 MP", "0", false}, {nullptr, "0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGlEntryPoints::RasterisesOnCaller(c.renderer, c.threads), c.onCaller)
            << (c.renderer ? c.renderer : "(null)") << " with " << (c.threads ? c.threads : "(unset)");
}
