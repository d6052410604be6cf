// EGL set-up for OpenGL ES 1.1 on a pbuffer or an X11 window.
#include "Platform/EglContext.h"

#include "Platform/GlEntryPoints.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Mesa's software rasteriser hands every frame to a thread of its own for
// each core. For a window those threads cost the processor more, waking and
// waiting, than the drawing they take over. A picture as large as a desktop
// takes the game's own thread so long that frames would miss the frame rate
// now and then: there the threads earn their cost. The rasteriser reads the
// count when EGL starts; other GL drivers never read it.
constexpr long kOwnThreadPixels = 1000000;

bool OwnThreadFor(int width, int height)
{
    // Widened before the multiplication, so the product is formed as a long. 1280 by 720 is 921600
    // pixels and stays on the game's own thread; 1280 by 800 is 1024000 and does not.
    return static_cast<long>(width) * height <= kOwnThreadPixels;
}

// A count the player set is kept, whatever the size. Asked first before the
// game sets one of its own.
bool PlayerCountsThreads()
{
    // Read once and remembered: after CreateWindow sets the variable itself, a fresh look would
    // take the game's own count for the player's.
    static const bool set = std::getenv("LP_NUM_THREADS") != nullptr;
    return set;
}

bool HasClientExtension(const char* name)
{
    // Asked without a display, this lists the client extensions; an EGL that has no such list
    // returns null.
    const char* all = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!all)
        return false;
    const size_t length = std::strlen(name);
    // Only a whole word counts: the match must start the list or follow a space, and end at a
    // space or the end. A longer extension name that merely contains this one is passed over and
    // the search goes on.
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

// The surfaceless platform needs no window system at all, so tests run on a
// machine without an X server; the default display is the fallback.
EGLDisplay OpenOffscreenDisplay()
{
    if (HasClientExtension("EGL_MESA_platform_surfaceless"))
    {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
        {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A surfaceless display that does not start is no failure yet; control falls through
            // to the default display below.
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}
}

bool CEglContext::CreatePbuffer(int width, int height)
{
    Terminate();
    if (width <= 0 || height <= 0)
        return false;
    EGLDisplay display = OpenOffscreenDisplay();
    if (display == EGL_NO_DISPLAY)
        return false;
    // Kept before the remaining steps, so that Terminate can close the display when one of them
    // fails.
    m_display = display;

    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 16,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
    {
        Terminate();
        return false;
    }
    m_config = config;
    // The order matters: the surface and the context both need the config, and making them current
    // needs both. The first failure skips the rest, and Terminate undoes what was made.
    if (!MakeContext() || !MakeSurface(width, height) || !MakeCurrent())
    {
        Terminate();
        return false;
    }
    // Loaded only once the new context is current.
    CGlEntryPoints::Get().Load();
    return true;
}

bool CEglContext::CreateWindow(void* xDisplay, unsigned long window)
{
    Terminate();
    m_failure.clear();
    if (!xDisplay || !window)
    {
        m_failure = "no X window";
        return false;
    }
    Display* x = static_cast<Display*>(xDisplay);
    XWindowAttributes windowAttributes;
    if (!XGetWindowAttributes(x, window, &windowAttributes))
    {
        m_failure = "the X window has gone";
        return false;
    }
    // A window surface needs a config that fits the window's own visual, so the visual is looked
    // up here and compared with each config below.
    const VisualID visual = XVisualIDFromVisual(windowAttributes.visual);

    m_ownThread = OwnThreadFor(windowAttributes.width, windowAttributes.height);
    if (!PlayerCountsThreads())
    {
        // This must come before eglInitialize, since the count is read when EGL starts. The unset
        // branch removes a "0" left by an earlier, smaller window.
        if (m_ownThread)
            setenv("LP_NUM_THREADS", "0", 1);
        else
            unsetenv("LP_NUM_THREADS");
    }
    EGLDisplay display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x));
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
    {
        m_failure = "EGL did not start on the X display";
        return false;
    }
    m_display = display;

    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
        EGL_DEPTH_SIZE, 8,
        EGL_NONE};
    EGLint count = 0;
    // The first call passes no array and only asks how many configs match; the second fetches
    // them, at most 64.
    eglChooseConfig(display, attributes, nullptr, 0, &count);
    if (count > 0)
    {
        EGLConfig configs[64];
        if (count > 64)
            count = 64;
        eglChooseConfig(display, attributes, configs, count, &count);
        // Terminate has cleared m_config above, so the loop runs until the first config with the
        // window's visual and leaves it null when there is none.
        for (EGLint i = 0; i < count && !m_config; ++i)
        {
            EGLint id = 0;
            if (eglGetConfigAttrib(display, configs[i], EGL_NATIVE_VISUAL_ID, &id) &&
                static_cast<VisualID>(id) == visual)
                m_config = configs[i];
        }
    }
    // Set before MakeSurface, which chooses between a window and a pbuffer surface by it.
    m_window = window;
    // The conditions below do the work: each runs only if those before it succeeded, and the first
    // to fail leaves its message in step.
    const char* step = nullptr;
    if (!m_config)
        step = "EGL offers no OpenGL ES configuration for the window's visual";
    else if (!MakeContext())
        step = "EGL made no OpenGL ES 1.1 context";
    else if (!MakeSurface(0, 0))
        step = "EGL made no surface on the window";
    else if (!MakeCurrent())
        step = "EGL could not make the context current";
    if (step)
    {
        // Terminate leaves m_failure alone, so the reason is still there for the caller.
        m_failure = step;
        Terminate();
        return false;
    }
    CGlEntryPoints::Get().Load();
    return true;
}

bool CEglContext::MakeContext()
{
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    // eglCreateContext makes a context for whichever API is bound on this thread, so OpenGL ES is
    // bound first.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return false;
    EGLContext context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return false;
    m_context = context;
    return true;
}

bool CEglContext::MakeSurface(int width, int height)
{
    EGLSurface surface = EGL_NO_SURFACE;
    if (m_window)
    {
        surface = eglCreateWindowSurface(m_display, m_config, static_cast<EGLNativeWindowType>(m_window), nullptr);
    }
    else
    {
        const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface = eglCreatePbufferSurface(m_display, m_config, attributes);
    }
    if (surface == EGL_NO_SURFACE)
        return false;
    m_surface = surface;
    m_width = width;
    m_height = height;
    // The swap behaviour belongs to a surface, so a new one must be asked again. m_surface is
    // already stored because KeepBackBuffer works on it.
    if (m_keepBackBuffer)
        KeepBackBuffer(true);
    return true;
}

bool CEglContext::KeepBackBuffer(bool keep)
{
    // Cleared first, so every early return leaves the flag false. The result tells whether the
    // back buffer is now preserved, so a successful call with keep false also returns false.
    m_keepBackBuffer = false;
    if (!m_surface || !m_window)
        return false;
    EGLint types = 0;
    // Configs are chosen without asking for preserved swaps, so the chosen one is checked for that
    // ability before it is requested.
    if (keep && (!eglGetConfigAttrib(m_display, m_config, EGL_SURFACE_TYPE, &types) ||
                 (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) == 0))
        return false;
    if (!eglSurfaceAttrib(m_display, m_surface, EGL_SWAP_BEHAVIOR, keep ? EGL_BUFFER_PRESERVED : EGL_BUFFER_DESTROYED))
        return false;
    EGLint behaviour = 0;
    // The flag follows what the surface reports after the request, not the request itself.
    m_keepBackBuffer = keep && eglQuerySurface(m_display, m_surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
                       behaviour == EGL_BUFFER_PRESERVED;
    return m_keepBackBuffer;
}

// Replaces the surface but keeps the display, config and context, so the context's textures and
// other objects live on. A size of zero or less means the last stored one; it matters only to a
// pbuffer, as a window surface takes its size from the window.
bool CEglContext::RebuildSurface(int width, int height)
{
    if (!m_display || !m_context)
        return false;
    if (width <= 0 || height <= 0)
    {
        width = m_width;
        height = m_height;
    }
    // The old surface is released and destroyed before the new one is made, because a window can
    // carry only one EGL surface at a time.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface)
        eglDestroySurface(m_display, m_surface);
    // Cleared so that, if MakeSurface fails, Terminate does not destroy the old surface a second
    // time.
    m_surface = nullptr;
    return MakeSurface(width, height) && MakeCurrent();
}

bool CEglContext::MakeCurrent()
{
    if (!IsValid())
        return false;
    return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

bool CEglContext::SwapBuffers()
{
    if (!IsValid())
        return false;
    return eglSwapBuffers(m_display, m_surface) == EGL_TRUE;
}

bool CEglContext::WantsOtherThreads(int width, int height) const
{
    // True when a window of the new size falls on the other side of the pixel limit, say from 1280
    // by 720 to 1920 by 1080. A pbuffer or a count set by the player gives false.
    return m_window && !PlayerCountsThreads() && OwnThreadFor(width, height) != m_ownThread;
}

void CEglContext::Terminate()
{
    // The surface and context go before the display they belong to. The handles are cleared
    // afterwards, so a repeated call does nothing more.
    if (m_display)
    {
        // Another context current on this thread stays current.
        if (m_context && eglGetCurrentContext() == m_context)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface)
            eglDestroySurface(m_display, m_surface);
        if (m_context)
            eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }
    m_display = m_config = m_context = m_surface = nullptr;
    m_window = 0;
    m_width = m_height = 0;
    m_keepBackBuffer = false;
}

Vector2<int> CEglContext::GetSurfaceSize() const
{
    if (!m_display || !m_surface)
        return Vector2<int>(0, 0);
    // EGL is asked because the stored size of a window surface is 0 by 0 after CreateWindow and
    // does not follow the window.
    EGLint width = 0, height = 0;
    eglQuerySurface(m_display, m_surface, EGL_WIDTH, &width);
    eglQuerySurface(m_display, m_surface, EGL_HEIGHT, &height);
    return Vector2<int>(width, height);
}
