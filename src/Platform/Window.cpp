// The SDL window with our EGL child window in it.
#include "Platform/Window.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace
{
CWindow::LostHandler s_lostHandler = nullptr;

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib's handler of a broken connection, for SDL's connection and ours
// alike. Xlib ends the program when it returns; its own handler says so in
// a couple of lines and exits with status 1, losing what the game held.
int OnConnectionLost(Display* display)
{
    // A second break met while handling the first ends at once.
    static bool handling = false;
    if (!handling)
    {
        handling = true;
        const char* name = display ? DisplayString(display) : nullptr;
        if (s_lostHandler)
            s_lostHandler(name && *name ? name : "(unnamed)");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(1);
}

// Destroys a window that may already be gone with its parent (SDL destroys
// its own window on some mode changes): the error that would then come back
// must not end the program through Xlib's default handler.
void DestroyWindowQuietly(Display* display, Window window)
{
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(&IgnoreXError);
    XDestroyWindow(display, window);
    XSync(display, False);
    XSetErrorHandler(previous);
}

// Keeps the GL driver that EGL loaded (a "*_dri.so") mapped until the process
// exits, after the context has ended: a new context need not load it again,
// and the leak checker can still name the driver's own allocations.
int PinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so"))
        dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

Window CreateChild(Display* display, Window parent, int width, int height)
{
    XSetWindowAttributes attributes = {};
    // No background: the server never clears the picture before we draw.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask;
    const Window child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    if (child)
        XMapWindow(display, child);
    XSync(display, False);
    return child;
}
} // namespace

void CWindow::SetLostHandler(LostHandler handler)
{
    s_lostHandler = handler;
}

void CWindow::ChooseVideoDriver()
{
    setenv("SDL_VIDEODRIVER", "x11", 0);
}

Vector2<int> CWindow::DesktopSize()
{
    // Kept from the first read before any video mode: afterwards SDL reports
    // the mode's size. An unknown size is not kept, so a later start of SDL
    // on a real display still learns it.
    static Vector2<int> desktop(0, 0);
    if (desktop.x <= 0 || desktop.y <= 0)
    {
        const SDL_VideoInfo* info = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoInfo() : nullptr;
        if (!info || info->current_w <= 0 || info->current_h <= 0)
            return Vector2<int>(0, 0);
        desktop = Vector2<int>(info->current_w, info->current_h);
    }
    return desktop;
}

Vector2<int> CWindow::FitToDesktop(const Vector2<int>& desktop, const Vector2<float>& shape)
{
    const Vector2<int> handheld(320, 480);
    if (desktop.x <= 0 || desktop.y <= 0 || !(shape.x > 0.0f) || !(shape.y > 0.0f))
        return handheld;
    const float scale = std::fmin(0.9f * static_cast<float>(desktop.x) / shape.x,
                                  0.9f * static_cast<float>(desktop.y) / shape.y);
    const int width = static_cast<int>(std::lround(shape.x * scale));
    const int height = static_cast<int>(std::lround(shape.y * scale));
    if (width < 1 || height < 1)
        return handheld;
    return Vector2<int>(width, height);
}

bool CWindow::Open(const Vector2<int>& requested, bool fullscreen)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    Vector2<int> size = requested;
    if (fullscreen)
    {
        size = DesktopSize();
        if (size.x <= 0 || size.y <= 0)
            size = requested;
    }
    if (size.x <= 0 || size.y <= 0)
        return false;

    const Uint32 flags = SDL_SWSURFACE | (fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    SDL_Surface* surface = SDL_SetVideoMode(size.x, size.y, 0, flags);
    if (!surface)
        return false;
    size = Vector2<int>(surface->w, surface->h);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.window)
    {
        char driver[32] = "";
        SDL_VideoDriverName(driver, sizeof driver);
        SDL_SetError("SDL's \"%s\" video driver gives no X11 window", driver);
        return false;
    }

    // SDL put in its own handler of a broken connection when its video
    // started; ours replaces it (Xlib keeps one for the whole process).
    XSetIOErrorHandler(&OnConnectionLost);
    // A write to a server that has gone raises SIGPIPE, and that ends the
    // game without a word before Xlib has read the end of the connection
    // and called the handler. Ignored, the write fails and the handler runs.
    std::signal(SIGPIPE, SIG_IGN);
    if (!m_display)
    {
        // A connection of our own to the same server: SDL's is driven by
        // SDL's event loop, and EGL draws through this one.
        m_display = XOpenDisplay(XDisplayString(info.info.x11.display));
        if (!m_display)
        {
            SDL_SetError("cannot connect a second time to the X display %s", XDisplayString(info.info.x11.display));
            return false;
        }
    }
    Display* display = static_cast<Display*>(m_display);
    const Window parent = info.info.x11.window;

    // A new window from SDL, or a size for which the software rasteriser
    // should draw on another number of threads: a new child, and the context
    // made on it anew. Every device object was let go before a mode change.
    if (parent != m_parent || !m_child || m_egl.WantsOtherThreads(size.x, size.y))
    {
        m_egl.Terminate();
        if (m_child)
            DestroyWindowQuietly(display, m_child);
        m_child = CreateChild(display, parent, size.x, size.y);
        m_parent = parent;
        if (!m_child || !m_egl.CreateWindow(display, m_child))
        {
            SDL_SetError("%s", m_child ? m_egl.GetFailure().c_str() : "cannot make the X window EGL draws on");
            if (m_child)
                DestroyWindowQuietly(display, m_child);
            m_child = 0;
            m_parent = 0;
            m_size = Vector2<int>(0, 0);
            return false;
        }
        dl_iterate_phdr(&PinDriver, nullptr);
    }
    else
    {
        XResizeWindow(display, m_child, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
        XSync(display, False);
        if (!m_egl.RebuildSurface())
        {
            SDL_SetError("EGL made no surface on the resized window");
            return false;
        }
    }
    m_size = size;
    m_fullscreen = fullscreen;
    return true;
}

bool CWindow::SwapBuffers()
{
    return m_egl.SwapBuffers();
}

void CWindow::Sync()
{
    if (m_display)
        XSync(static_cast<Display*>(m_display), False);
}

bool CWindow::TakeExposed()
{
    if (!m_display)
        return false;
    Display* display = static_cast<Display*>(m_display);
    bool exposed = false;
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose)
            exposed = true;
    }
    return exposed;
}

void CWindow::Close()
{
    m_egl.Terminate();
    if (m_display)
    {
        Display* display = static_cast<Display*>(m_display);
        if (m_child)
            DestroyWindowQuietly(display, m_child);
        XCloseDisplay(display);
    }
    m_display = nullptr;
    m_parent = 0;
    m_child = 0;
    m_size = Vector2<int>(0, 0);
}
