// CPlovik: the application object, the one place where the game meets the
// platform. It starts SDL and the GL context, owns the window size and the
// screen orientation, turns SDL events into the engine's input records and
// commands, keeps the frame clock (the only reader of SDL's time), begins
// every frame with the clear and ends it with the swap, and shuts the
// platform down in order.
//
// CPlovikCommon holds the state and the parts that need no platform (the
// frame step, the clear, orientation sums), so tests can run a frame on any
// GL context; CPlovik adds SDL, the window and the event pump.
#pragma once

#include "Core/Base.h"
#include "Core/Frame.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Platform/Window.h"

#include <string>

union SDL_Event;

class CPlovikCommon : public CBase, public CFrame
{
public:
    // Frames start at least this far apart.
    static constexpr int kFrameMs = 25;
    // While the window is hidden the loop sleeps this long between rounds.
    static constexpr int kInactiveSleepMs = 100;

    // Colour and depth the frame is cleared with ("ui/clearcolour" and
    // "ui/cleardepth"): alpha 0 or less clears no colour, a negative depth no
    // depth.
    Vector4<float> clearColour{0.0f, 0.0f, 0.0f, 1.0f};
    float clearDepth = 1.0f;
    // Frames begun; the frame stamp of the rest of the game.
    int frame = 0;
    // True once a video mode (window and GL context) is in place.
    bool videoReady = false;
    // Cleared by a quit request; the main loop ends on it.
    bool running = true;
    // Frame time of the previous BeginFrame, in ms.
    int lastFrameTime = 0;
    // The current frame's step for animations, in seconds (0.001 .. 0.1).
    float frameSeconds = 1.0f;
    // SDL's ticks at the start of the current frame.
    int frameStart = 0;
    // Screen orientation in degrees: 0, 90, 180, 270 (360 behaves as 0).
    float orientation = 0.0f;
    bool fullscreen = false;
    // True while a swap leaves the back buffer holding the picture it showed,
    // so a frame may draw only what changed (see CPlovik::KeepBackBuffer).
    bool backBufferKept = false;
    // Physical size of the picture in pixels.
    Vector2<int> windowSize{320, 480};
    // Acceleration of falling things (particles, petals).
    Vector2<float> gravity{0.0f, 1.0f};

    CPlovikCommon() = default;

    // Starts a frame: the frame step, the GL state cache reset, the clear and
    // the frame count. False, doing nothing, while no video mode is set.
    bool BeginFrame() override;
    // The next frame's clear leaves the colour: the state cache holds it as
    // owed, for the drawing that promised to paint every pixel.
    void LeaveColourUncleared() override { m_leaveColour = true; }
    // Shows the finished frame.
    void SwapBuffers() override {}
    bool KeepsBackBuffer() override { return backBufferKept; }
    Vector4<int> ScreenInside(int inset) override;
    void ClipScreen(const Vector4<int>* inside) override;

    int GetTicks() const { return frameStart; }
    // The window size as the game sees it: exchanged at 90 and 270 degrees.
    Vector2<int> GetViewSize() const;
    // A window point turned into the view's frame by the orientation.
    Vector2<float> ScreenToView(const Vector2<float>& point) const;

    // The animation step of a frame `ms` after the previous one.
    static float FrameStep(int ms);
    // Degrees wrapped into [0, 360) and snapped to a quarter turn; 315 up to
    // 360 gives 360.
    static float SnapOrientation(float degrees);
    // The frame's clear by the clear colour and depth (see above).
    static void Clear(const Vector4<float>& colour, float depth);

private:
    bool m_leaveColour = false;
};

class CPlovik : public CPlovikCommon, public CSingleton<CPlovik>
{
public:
    CPlovik();
    // Ends the GL context and the audio device, then the platform (PDL_Quit,
    // SDL_Quit).
    ~CPlovik() override;

    // Starts SDL (timer, audio, video), sets the caption from the text
    // "app_name", installs the event filter, opens the window and reads the
    // clear colour and depth. A failure leaves `videoReady` false and the
    // reason in GetStartError.
    CBase* Init() override;

    // Opens or changes the video mode: windowed at `size` (the unset size,
    // Vector2<int>::Max, gives the window's size before full screen, or the
    // size that fits the desktop) or fullscreen. While a mode is
    // set, the same mode at the unset or the current size changes nothing;
    // `force` sets it again anyway. Every CResizes object is told first.
    // On failure the previous mode, size and flag stay.
    bool SetVideoMode(bool fullscreen, const Vector2<int>& size, bool force = false);

    // SDL's event filter: lets every event through to the queue.
    static int EventFilter(const SDL_Event* event);

    // Waits so frames start at least 25 ms apart, then delivers queued
    // records and handles every pending SDL event; a quit signal heard (see
    // CQuitSignals) clears `running` after them. Returns `running`.
    bool PumpEvents();
    // SDL reports the application active (the window is not minimised).
    bool IsActive() const;
    void Sleep(int ms);
    // The video mode is set and the graphics state cache is ready.
    bool IsReady() const;
    // Reads and discards pending events; a quit request among them, or a
    // quit signal heard, still clears `running` (the loading screen calls it
    // between frames).
    void DrainEvents();
    void SwapBuffers() override;
    // Swaps unless the last swap was less than a frame (kFrameMs) ago: no
    // more pictures reach the window than the game's own frames would
    // bring. True when it swapped.
    bool SwapBuffersAtFrameRate();
    // Swaps so far; each one shows a picture.
    int GetSwaps() const { return m_swaps; }
    // Asks the window to keep its back buffer through swaps, or no longer;
    // `backBufferKept` says whether it does. Some GLs pay a copy on every
    // swap for it: the loading screen asks for it, and the game keeps it
    // only on a software GL.
    void KeepBackBuffer(bool keep);
    // Not in the first frame on a new surface, whose back buffer holds no
    // frame yet.
    bool KeepsBackBuffer() override { return backBufferKept && !m_surfaceFresh; }
    // The window is left as it is when no event came in this round.
    bool KeepsLastPicture() override { return !m_exposed && !m_eventsSeen; }
    // Waits until the X server has shown what was swapped.
    void FlushDisplay();

    // Snaps the orientation and re-applies the view when it changed.
    void SetOrientation(float degrees);
    // Sets the window size and the letterboxed default view; tells every
    // CResizes object the view changed.
    void ApplyView(const Vector2<int>& size);
    // True for a null or empty list, else when every comma-separated
    // capability word holds (words trimmed, as COpenGL::TestCapabilities reads
    // them for materials too).
    bool TestCapabilities(const char* list) const;
    // Hands a web address ("http://" or "https://") to the desktop's opener
    // as one argument, without a shell; any other text is ignored.
    void OpenUrl(const std::string& url);

    bool IsFocused() const { return true; }
    bool IsCursorEnabled() const { return true; }
    void NoOp() {}

    // Why the platform could not start (empty when it did).
    const std::string& GetStartError() const { return m_startError; }

private:
    // Handles one SDL event.
    void HandleEvent(const SDL_Event& event);
    // Applies a resize the window manager asked for.
    void ApplyResize(const Vector2<int>& size);
    void DrawNow();
    void ReadClearRules();

    CWindow m_window;
    bool m_sdlStarted = false;
    int m_swaps = 0;
    // SDL's ticks at the last swap.
    int m_lastSwapTicks = 0;
    // The window's size before full screen, which leaving full screen gives
    // back; unset until the game first goes full screen from a window.
    Vector2<int> m_windowedSize = Vector2<int>::Max;
    // Gathered while one round of events is read, applied after it.
    Vector2<int> m_pendingResize = Vector2<int>::Max;
    bool m_exposed = false;
    // Any event read in this round: what the player did may change the picture.
    bool m_eventsSeen = false;
    std::string m_startError;
    // Previous frame start for the frame cap; unset until the first pump.
    bool m_havePreviousFrame = false;
    int m_previousFrameStart = 0;
    // Set by a new video mode until the first frame on it is shown.
    bool m_surfaceFresh = true;
};
