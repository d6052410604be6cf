// CReplay: watching a won puzzle again. Once the win's petals are thrown a
// round button is offered; pressing it rewinds the puzzle to its start,
// captures a picture of the screen that is wiped over the scene and
// cross-faded away, and then the frog repeats the solution move by move,
// each foot lifting with "unstick" and landing with "stick", until the goal
// is reached again. The real pointer is blocked from the press until the
// replay ends, however it ends.
//
// States: 0 idle, 1 offering the button, 2 capturing the picture, 3 wipe,
// 4 cross-fade, 5 begin delay, 6 stepping. The replay ticks in "global" on
// the frame clock, so it runs while it holds the puzzle's own clock. The
// picture, the wipe's drawing and the sounds are the screen side's, reached
// through the puzzle's hooks.
#pragma once

#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Puzzle/Pose.h"

#include <string>

class CPause;

// What the screen side draws in the layer "replay", in screen pixels.
struct CReplayLook
{
    // The captured picture is there to be drawn.
    bool picture = false;
    Vector4<float> wipe;   // rectangle x0, y0, x1, y1
    Vector4<float> wipeUv; // texture rectangle u0, v0, u1, v1
    Vector4<float> colour = Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f);
    float edgeY = 0.0f;      // the wipe line
    float edgeHeight = 0.0f; // both edge strips together
    float width = 0.0f;
    Vector2<float> buttonPosition;
    float buttonRadius = 0.0f;
    // Above 1 the button is drawn several times.
    float brightness = 0.0f;
    std::string buttonMaterial = "replay";
};

class CReplay : public CScheduled, public CControl, public CDrawing, public CSingleton<CReplay>
{
public:
    enum State
    {
        kIdle = 0,
        kOffering = 1,
        kCapturing = 2,
        kWipe = 3,
        kCrossFade = 4,
        kBeginDelay = 5,
        kStepping = 6,
    };

    // The longest wait for the captured picture; the replay goes on without
    // it after that.
    static constexpr float kCaptureWaitSeconds = 1.0f;

    CReplay();
    ~CReplay() override;

    // Has a puzzle being loaded stop the replay. Done once before main;
    // tests that clear the puzzle's hooks call it again.
    static void ConnectPuzzle();

    // Registers the receiver "game" in "maingame".
    CBase* Init() override;

    // "petalsthrown" on a won puzzle offers the button; "ingame" while the
    // replay runs ends it at the goal (Skip). Consumes only the undo and
    // redo commands ("back", "redo"), and only while the replay runs.
    bool OnCommand(const CControlEvent& e) override;
    bool Begin(const CControlEvent& e);
    bool OnLeftClick(const CControlEvent& e) override { return OnButton(e); }
    bool OnButton(const CControlEvent& e);
    // A press on the offered button is the button's: the petals, which turn
    // any other tap into the win menu, must not have it.
    bool HitTest(const CControlEvent& e) override { return OnTheButton(e); }
    bool OnLeftDown(const CControlEvent& e) override;
    // The button was pressed: rewind, capture, block the pointer.
    void Setup();
    void Tick(float seconds) override;
    void Draw() override;
    // Ends any replay at once (a puzzle is being loaded).
    void Stop();
    // The player asked for the menu while the frog replays: the menu's page
    // stops the puzzle's clock, on which the replayed feet land, and the
    // blocked pointer could not reach the menu, so the replay would wait on
    // the menu and the menu on the replay. The solution is played to its end
    // at once and the pointer given back.
    void Skip();

    int GetState() const { return m_state; }
    float GetProgress() const { return m_progress; }
    float GetBrightness() const { return m_brightness; }
    const CReplayLook& GetLook() const { return m_look; }
    bool HoldsClock() const { return m_pause.Get() != nullptr; }
    bool BlocksPointer() const { return m_blocking; }

private:
    void Join();
    void Leave();
    bool OnTheButton(const CControlEvent& e) const;
    // Where the button stands on the screen as it is now: the window may
    // change size or turn while the button is offered.
    static Vector2<float> ButtonPosition();
    // The replay is over: the overlay comes back, the pointer is given back.
    void Finish();
    void BlockPointer(bool blocked);

    CReplayLook m_look;
    float m_brightness = 0.0f;
    int m_state = kIdle;
    float m_progress = 0.0f;
    CRefPtr<CPause> m_pause;
    // The stance the last replayed move should have led to.
    CPose m_expected;
    bool m_blocking = false;
    bool m_preplay = false;
    bool m_drawn = false;
};
