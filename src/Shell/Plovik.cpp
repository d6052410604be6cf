// The application object: platform start-up and shutdown, the video mode,
// the event pump and the frame clock.
#include "Shell/Plovik.h"

#include "Shell/Input.h"
#include "Audio/Audio.h"
#include "Core/Broadcasts.h"
#include "Core/ControlEvent.h"
#include "Core/Dictionary.h"
#include "Core/Drawings.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/Warning.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Particles.h"
#include "Graphics/View.h"
#include "Platform/Pdl.h"
#include "Platform/QuitSignals.h"

#include <SDL/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <cmath>
#include <cstdlib>

// Sorts between CDictionary and CFoundry among the "global" singletons, so it
// is released after everything that draws and before the dictionary.
REGISTER_SINGLETON_KEYED(CPlovik, "global", 50, "CEngine")

namespace
{
// The drawing registries begin and show their frames through the application
// object.
CFrame* ApplicationFrame()
{
    return CPlovik::Get();
}
const bool s_frameSourceRegistered = (CDrawings::SetFrameSource(&ApplicationFrame), true);

// Particles fall with the application's gravity while it runs.
Vector2<float> ApplicationGravity()
{
    const CPlovik* app = CPlovik::Exists();
    return app ? app->gravity : Vector2<float>(0.0f, 0.0f);
}
const bool s_gravitySourceRegistered = (CParticles::SetGravitySource(&ApplicationGravity), true);

// The X server went away under the game (a logout, the server's end): the
// game in progress and every setting are in the preferences already, saved
// with each move; what the writer has not yet put on disk goes there now,
// without touching X, before the game ends with a line that says why.
void KeepWhatIsHeld(const char* display)
{
    if (CPreferences* preferences = CPreferences::Exists())
        preferences->Save();
    Warning(std::string("lost the connection to the X display ") + display + "; the game ends");
}
} // namespace

// ---------------------------------------------------------------------------
// The platform-free part.

Vector4<int> CPlovikCommon::ScreenInside(int inset)
{
    const int width = windowSize.x - 2 * inset, height = windowSize.y - 2 * inset;
    if (inset < 0 || width <= 0 || height <= 0)
        return Vector4<int>(0, 0, 0, 0);
    return Vector4<int>(inset, inset, width, height);
}

void CPlovikCommon::ClipScreen(const Vector4<int>* inside)
{
    CGraphics::Get()->SetScreenClip(inside);
}

bool CPlovikCommon::BeginFrame()
{
    const bool leaveColour = m_leaveColour;
    m_leaveColour = false;
    if (!videoReady)
        return false;
    frameSeconds = FrameStep(frameStart - lastFrameTime);
    lastFrameTime = frameStart;
    CGraphics* graphics = CGraphics::Get();
    graphics->ResetStateCache();
    if (leaveColour && clearColour.w > 0.0f)
    {
        Clear(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f), clearDepth);
        graphics->OweColourClear(clearColour);
    }
    else
    {
        graphics->ForgiveColourClear();
        Clear(clearColour, clearDepth);
    }
    ++frame;
    CFrameClock::NextFrame();
    return true;
}

Vector2<int> CPlovikCommon::GetViewSize() const
{
    if (orientation == 90.0f || orientation == 270.0f)
        return Vector2<int>(windowSize.y, windowSize.x);
    return windowSize;
}

Vector2<float> CPlovikCommon::ScreenToView(const Vector2<float>& p) const
{
    const float w = static_cast<float>(windowSize.x);
    const float h = static_cast<float>(windowSize.y);
    switch (static_cast<int>(orientation / 90.0f))
    {
    case 1: return Vector2<float>(h - p.y, p.x);
    case 2: return Vector2<float>(w - p.x, h - p.y);
    case 3: return Vector2<float>(p.y, w - p.x);
    default: return p;
    }
}

float CPlovikCommon::FrameStep(int ms)
{
    // A stall (or the first frame) must not make anything jump.
    if (ms < 2)
        return 0.001f;
    if (ms < 100)
        return static_cast<float>(ms) * 0.001f;
    return 0.1f;
}

float CPlovikCommon::SnapOrientation(float degrees)
{
    const float a = degrees - 360.0f * std::floor(degrees / 360.0f);
    return std::floor(a / 90.0f + 0.5f) * 90.0f;
}

void CPlovikCommon::Clear(const Vector4<float>& colour, float depth)
{
    CGraphics* graphics = CGraphics::Get();
    const bool clearColour = colour.w > 0.0f;
    const bool clearDepth = depth >= 0.0f;
    if (clearColour && clearDepth)
        graphics->Clear(colour, depth);
    else if (clearColour)
        graphics->ClearColour(colour);
    else if (clearDepth)
        graphics->ClearDepth(depth);
}

// ---------------------------------------------------------------------------
// The platform.

CPlovik::CPlovik() = default;

CPlovik::~CPlovik()
{
    // Nothing released after this point may reach the GL or the mixer: drop
    // what the device still holds while the context exists, and close the
    // mixer (its objects are released much later, by "nuke").
    if (videoReady)
        CResizes::BroadcastResize();
    if (CAudio* audio = CAudio::Exists())
        audio->Close();
    m_window.Close();
    videoReady = false;
    PDL_Quit();
    if (m_sdlStarted)
        SDL_Quit();
}

CBase* CPlovik::Init()
{
    orientation = 0.0f;
    windowSize = Vector2<int>(320, 480);
    fullscreen = false;
    CDisplay::SetOrientation(0.0f);

    // No timer subsystem: the game sets no SDL timers, and its thread would
    // wake the process a thousand times a second, also while minimised.
    // Audio is started by the mixer when the audio object opens it, so the
    // window does not wait for the sound server, and a machine without sound
    // still runs the game.
    CWindow::ChooseVideoDriver();
    CWindow::SetLostHandler(&KeepWhatIsHeld);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
    {
        m_startError = std::string("no display (") + SDL_GetError() + ")";
    }
    else
    {
        m_sdlStarted = true;
        const std::string caption = CDictionary::Get()->GetText("app_name");
        SDL_WM_SetCaption(caption.c_str(), nullptr);
        SDL_SetEventFilter(&CPlovik::EventFilter);
        // Key records carry the typed character.
        SDL_EnableUNICODE(1);

        const bool wantsFullscreen = CGraphics::ParseFullscreen(CPreferences::Get()->GetText("fullscreen"));
        if (!SetVideoMode(wantsFullscreen, Vector2<int>::Max))
            m_startError = std::string("cannot open a window with an OpenGL ES context (") + SDL_GetError() + ")";
    }
    ReadClearRules();
    return this;
}

void CPlovik::ReadClearRules()
{
    CRule<Vector4<float>> colour("ui/clearcolour");
    colour.value = Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f);
    colour.Load();
    clearColour = colour.value;

    CRule<float> depth("ui/cleardepth");
    depth.value = 1.0f;
    depth.Load();
    clearDepth = depth.value;
}

bool CPlovik::SetVideoMode(bool wantFullscreen, const Vector2<int>& size, bool force)
{
    if (videoReady && !force && wantFullscreen == fullscreen && (size == Vector2<int>::Max || size == windowSize))
        return true;
    if (videoReady)
        CResizes::BroadcastResize();

    // Leaving a window for full screen keeps its size, so that the player's
    // own size comes back with the window.
    if (videoReady && !fullscreen && wantFullscreen)
        m_windowedSize = windowSize;
    Vector2<int> wanted = size;
    if (wanted == Vector2<int>::Max && !wantFullscreen && m_windowedSize != Vector2<int>::Max)
        wanted = m_windowedSize;
    if (wanted == Vector2<int>::Max)
    {
        CRule<Vector4<float>> critical("ui/criticalview");
        critical.value = Vector4<float>(-1.0f, -1.0f, 9.0f, 9.0f);
        critical.Load();
        wanted = CWindow::FitToDesktop(CWindow::DesktopSize(), Vector2<float>(critical.value.z, critical.value.w));
    }
    if (!m_window.Open(wanted, wantFullscreen))
    {
        // The window and the context, when they survived, keep the previous
        // size; with none, nothing is ready.
        videoReady = videoReady && m_window.HasContext();
        return false;
    }
    fullscreen = wantFullscreen;
    videoReady = true;
    // A new context starts with a back buffer that is not kept, and a new
    // surface with one that holds no frame.
    if (backBufferKept)
        KeepBackBuffer(true);
    m_surfaceFresh = true;
    CGraphics::Get()->InitTextureUnits();
    ApplyView(m_window.GetSize());
    return true;
}

int CPlovik::EventFilter(const SDL_Event*)
{
    // Resizes are handled by the pump, once per round, after the queue has
    // been read: a window being dragged bigger sends many.
    return 1;
}

bool CPlovik::PumpEvents()
{
    frameStart = static_cast<int>(SDL_GetTicks());
    if (!m_havePreviousFrame)
    {
        m_previousFrameStart = frameStart;
        m_havePreviousFrame = true;
    }
    // SDL's ticks follow the wall clock, which may run a little slower than
    // the sleep's own while it is being set: the wait ends only once the
    // ticks show the frame's time.
    for (int wait = m_previousFrameStart + kFrameMs - frameStart; wait > 0;
         wait = m_previousFrameStart + kFrameMs - frameStart)
    {
        SDL_Delay(static_cast<Uint32>(wait));
        frameStart = static_cast<int>(SDL_GetTicks());
    }
    m_previousFrameStart = frameStart;
    CFrameClock::SetTicks(frameStart);

    CGame* game = CGame::Get();
    game->DispatchEvents();
    m_pendingResize = Vector2<int>::Max;
    m_exposed = false;
    m_eventsSeen = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        m_eventsSeen = true;
        HandleEvent(event);
        game->DispatchEvents();
    }
    // After the events: a key pressed just before the signal is kept too.
    if (CQuitSignals::Heard())
        running = false;
    if (m_pendingResize != Vector2<int>::Max)
    {
        ApplyResize(m_pendingResize);
        m_exposed = true;
    }
    if (m_window.TakeExposed())
        m_exposed = true;
    if (m_exposed && running)
        DrawNow();
    return running;
}

void CPlovik::HandleEvent(const SDL_Event& event)
{
    CGame* game = CGame::Get();
    CInput* input = CInput::Get();
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
    {
        if (input->IsBlocked())
            break;
        const char* value = event.active.gain ? "gained" : "lost";
        if (event.active.state & SDL_APPMOUSEFOCUS)
        {
            game->PostMessage("_mousefocus", value);
            // The game's pointer leaves with the mouse.
            if (!event.active.gain)
                input->SetHover(Vector2<float>::Max);
        }
        if (event.active.state & SDL_APPINPUTFOCUS)
            game->PostMessage("_inputfocus", value);
        if (event.active.state & SDL_APPACTIVE)
            game->PostMessage("_appactive", value);
        break;
    }
    case SDL_KEYDOWN:
        input->SetKey(event.key.keysym.sym, event.key.keysym.unicode, true);
        break;
    case SDL_KEYUP:
        input->SetKey(event.key.keysym.sym, 0, false);
        break;
    case SDL_MOUSEMOTION:
    {
        if (input->IsBlocked())
            break;
        const Vector2<float> point = ScreenToView(Vector2<float>(event.motion.x, event.motion.y));
        // SDL's button state has bit n - 1 for button n, which is our bit.
        const uint8_t held = static_cast<uint8_t>(event.motion.state & 0x1f);
        input->SetFlags(0x1f, false);
        input->SetFlags(held, true);
        input->SetHover(point);
        if (held)
        {
            input->SetPosition(point);
            game->PostEvent(CControlEvent::Pointer(CControlEvent::kMove, point.x, point.y, held, 0));
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (input->IsBlocked())
            break;
        const int button = event.button.button;
        const uint8_t bit = (button >= 1 && button <= 5) ? static_cast<uint8_t>(1u << (button - 1)) : 0;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const Vector2<float> point = ScreenToView(Vector2<float>(event.button.x, event.button.y));
        input->SetPosition(point);
        input->SetFlags(bit, down);
        game->PostEvent(CControlEvent::Pointer(down ? CControlEvent::kPress : CControlEvent::kRelease, point.x,
                                               point.y, input->GetButtons(), bit));
        break;
    }
    case SDL_QUIT:
        running = false;
        break;
    case SDL_VIDEORESIZE:
        m_pendingResize = Vector2<int>(event.resize.w, event.resize.h);
        break;
    case SDL_VIDEOEXPOSE:
        m_exposed = true;
        break;
    default:
        break;
    }
}

void CPlovik::ApplyResize(const Vector2<int>& size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    // Set again even at the current size: the window manager may have
    // changed the window under SDL. A failure keeps the previous size.
    SetVideoMode(fullscreen, size, true);
}

void CPlovik::DrawNow()
{
    if (videoReady)
        CGame::Get()->DrawScope();
}

bool CPlovik::IsActive() const
{
    return (SDL_GetAppState() & SDL_APPACTIVE) != 0;
}

void CPlovik::Sleep(int ms)
{
    if (ms > 0)
        SDL_Delay(static_cast<Uint32>(ms));
}

bool CPlovik::IsReady() const
{
    // The graphics object needs the context: ask it only once there is one.
    return videoReady && CGraphics::Get()->IsReady();
}

void CPlovik::DrainEvents()
{
    Vector2<int> resize = Vector2<int>::Max;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // Everything else is thrown away, but a quit asked for now must
        // still end the game, and the window must keep the size it was given.
        if (event.type == SDL_QUIT)
            running = false;
        else if (event.type == SDL_VIDEORESIZE)
            resize = Vector2<int>(event.resize.w, event.resize.h);
    }
    if (CQuitSignals::Heard())
        running = false;
    m_window.TakeExposed();
    if (resize != Vector2<int>::Max)
        ApplyResize(resize);
}

void CPlovik::SwapBuffers()
{
    m_window.SwapBuffers();
    m_surfaceFresh = false;
    m_lastSwapTicks = static_cast<int>(SDL_GetTicks());
    ++m_swaps;
}

bool CPlovik::SwapBuffersAtFrameRate()
{
    if (m_swaps > 0 && static_cast<int>(SDL_GetTicks()) - m_lastSwapTicks < kFrameMs)
        return false;
    SwapBuffers();
    return true;
}

void CPlovik::KeepBackBuffer(bool keep)
{
    backBufferKept = m_window.KeepBackBuffer(keep);
}

void CPlovik::FlushDisplay()
{
    m_window.Sync();
}

void CPlovik::SetOrientation(float degrees)
{
    const float snapped = SnapOrientation(degrees);
    if (snapped == orientation)
        return;
    orientation = snapped;
    ApplyView(windowSize);
}

void CPlovik::ApplyView(const Vector2<int>& size)
{
    windowSize = size;
    CDisplay::SetWindowSize(size);
    CDisplay::SetOrientation(orientation);
    CView::ApplyLetterbox();
    CResizes::BroadcastViewChanged();
}

bool CPlovik::TestCapabilities(const char* list) const
{
    return !list || COpenGL::Get()->TestCapabilities(list);
}

void CPlovik::OpenUrl(const std::string& url)
{
    // The text comes from interface markup: only a web address leaves the
    // game, handed to the desktop's opener as one argument, with no shell
    // in between that could read anything in it as a command.
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0)
        return;
    // Openers started before and finished since are collected; the game
    // never waits for one.
    static std::vector<pid_t> s_openers;
    s_openers.erase(std::remove_if(s_openers.begin(), s_openers.end(),
                                   [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                    s_openers.end());
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    {
        Warning("cannot open " + url + ": xdg-open did not start");
        return;
    }
    s_openers.push_back(child);
}
