// The game's window on the desktop and the OpenGL ES context drawn into it.
// SDL 1.2 cannot make an ES context, so SDL opens a plain (non-GL) window that
// keeps handling input and the window manager, and EGL draws into a child
// window of ours that covers it exactly: SDL repaints its own window from a
// software surface whenever it is exposed, and that painting must never blank
// the picture. The child has no background, so uncovering or moving the
// window shows the last picture, never black, until the next frame.
//
// The child lives on an X connection of our own, which also reports when the
// picture was exposed, so the game can draw again at once. Close ends EGL and
// that connection; it must run before SDL_Quit destroys SDL's window.
#pragma once

#include "Core/Vector.h"
#include "Platform/EglContext.h"

class CWindow
{
public:
    CWindow() = default;
    ~CWindow() { Close(); }
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Before SDL's video starts: the window is an X11 one, so SDL is told
    // to use its X11 driver unless the player named one (SDL_VIDEODRIVER).
    // Left to choose, SDL falls back without an X display to drivers such
    // as libcaca's, which paints the screen as text over the player's
    // terminal before the window fails.
    static void ChooseVideoDriver();

    // The desktop's size as SDL reports it once its video is initialised;
    // (0, 0) when unknown.
    static Vector2<int> DesktopSize();

    // The windowed size for a desktop: the critical view's shape (width and
    // height of `shape`, portrait for the game) scaled to the largest size
    // that fits in nine tenths of the desktop, so title bar and panels fit
    // too. An unknown desktop or an empty shape gives the handheld's 320 x 480.
    static Vector2<int> FitToDesktop(const Vector2<int>& desktop, const Vector2<float>& shape);

    // Sets the video mode: a resizable window of `size`, or, when
    // `fullscreen`, the whole display (the size is then ignored). Makes the
    // GL context on the first call and keeps it afterwards (textures
    // survive), rebuilding only its surface. False when SDL or the context
    // fails; a window that was open before stays as it was.
    bool Open(const Vector2<int>& size, bool fullscreen);

    // Size of the drawable picture; (0, 0) while closed.
    Vector2<int> GetSize() const { return m_size; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool HasContext() const { return m_egl.IsValid(); }

    bool SwapBuffers();
    // See CEglContext::KeepBackBuffer; false without a context.
    bool KeepBackBuffer(bool keep) { return m_egl.KeepBackBuffer(keep); }
    // Sends what is queued on our connection to the X server and waits until
    // it has been handled (the picture is on screen after a swap).
    void Sync();

    // Reads the events of our connection; true when part of the picture was
    // exposed since the last call and should be drawn again.
    bool TakeExposed();

    // Ends the GL context, the child window and our X connection. Safe to
    // call twice.
    void Close();

    // What the game does when its connection to the X server breaks (the
    // server ended, the session was logged out): given the display's name,
    // it keeps what it can without touching X. The program then ends at once
    // with status 1: Xlib cannot go on after such an error, and SDL's and
    // EGL's cleanup would only meet the dead connection again.
    using LostHandler = void (*)(const char* display);
    static void SetLostHandler(LostHandler handler);

private:
    CEglContext m_egl;
    void* m_display = nullptr;   // our own X connection (Display*)
    unsigned long m_parent = 0;  // SDL's window
    unsigned long m_child = 0;   // ours, where EGL draws
    Vector2<int> m_size{0, 0};
    bool m_fullscreen = false;
};
