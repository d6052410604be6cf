// An OpenGL ES 1.1 context made through EGL, either on an off-screen pbuffer
// (tests and tools: Mesa's software renderer, no X server needed) or on an X11
// window that the application shell has opened. The context is made current
// on creation; the OES extension entry points are looked up then. Each context
// owns its EGL display connection and terminates it, so keep one context per
// display (EGL hands out one display object per platform and native display).
#pragma once

#include "Core/Vector.h"

#include <string>

class CEglContext
{
public:
    CEglContext() = default;
    ~CEglContext() { Terminate(); }
    CEglContext(const CEglContext&) = delete;
    CEglContext& operator=(const CEglContext&) = delete;

    // An off-screen colour (RGBA 8888) and depth surface of the given size, on
    // the surfaceless platform when EGL offers it, else on the default display.
    bool CreatePbuffer(int width, int height);
    // A window surface. `xDisplay` is the X11 Display*, `window` its Window id;
    // the config is the one whose native visual is the window's visual.
    bool CreateWindow(void* xDisplay, unsigned long window);

    // Makes a new surface on the same display, config and context (after the
    // window changed size, or to resize a pbuffer: a size of 0 keeps the old
    // one; windows take their size from the window).
    bool RebuildSurface(int width = 0, int height = 0);
    // Whether a window of this size would have Mesa's software rasteriser
    // take another number of threads than the context was made with (see
    // CreateWindow): then only a new context gives it that number.
    bool WantsOtherThreads(int width, int height) const;

    bool MakeCurrent();
    bool SwapBuffers();
    // Asks that a swap leave the window's back buffer holding the picture it
    // showed (EGL's preserved swap), or no longer; true when the surface now
    // keeps it. Kept across a rebuilt surface.
    bool KeepBackBuffer(bool keep);
    // Releases the context and surface and terminates the display. Safe to
    // call twice.
    void Terminate();

    bool IsValid() const { return m_context != nullptr && m_surface != nullptr; }
    // Why the last CreateWindow failed, for the player: empty after a success.
    const std::string& GetFailure() const { return m_failure; }
    // The surface's size as EGL reports it; (0, 0) without a surface.
    Vector2<int> GetSurfaceSize() const;

private:
    bool MakeContext();
    bool MakeSurface(int width, int height);

    void* m_display = nullptr; // EGLDisplay
    void* m_config = nullptr;  // EGLConfig
    void* m_context = nullptr; // EGLContext
    void* m_surface = nullptr; // EGLSurface
    unsigned long m_window = 0; // 0 for a pbuffer
    // Whether CreateWindow chose the game's own thread for the rasteriser.
    bool m_ownThread = false;
    bool m_keepBackBuffer = false;
    int m_width = 0;
    int m_height = 0;
    std::string m_failure;
};
