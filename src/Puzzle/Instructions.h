// CInstructions: a puzzle's tutorial. It plays a tutorial document as a
// chain of timed steps over the running game: a step may blur the scene,
// hold the puzzle's clock, open a pane with an explanation, jump the frog to
// a stance, and move a drawn finger that really presses, drags and releases
// on the board, so that the game reacts to the demonstration exactly as it
// would to a player. A step ends after its duration, when its awaited
// command arrives, or on a tap after a grace delay.
//
// The document (its name plus ".xml" in the data directory):
//   <tutorial modal="true" layer="cursor">
//     <finger angle="-20" screen2angle="0" extent="-0.5,-0.5,0.5,0.5" scale="48" uvs="0,0,1,1" material="finger"/>
//     <steps>
//       <step duration="2" pause="true" imposter="true" bluramount="2" blurperiod="1"
//             skippabledelay="0.5" advance="cmd" pose="00112233" finger="3,5,1" fingershow="true">
//         <pane>...markup...</pane>
//       </step>
//     </steps>
//   </tutorial>
//
// Steps are timed by the application's frame clock and ticked in "global",
// so a step that holds the puzzle's clock does not hold the tutorial. The
// panes, the blur, the finger's look and the real pointer are the screen
// side's, reached through the puzzle's hooks.
//
// While a page flip is up (the in-game menu, say) the tutorial stands still
// behind it: its steps and finger wait, it draws nothing, and it lets go of
// the player's pointer and taps, which are the menu's then. When the page
// turns back it goes on where it stood, its timers moved on by the wait.
#pragma once

#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Core/XmlHandle.h"

#include <cstdint>
#include <string>

class CXmlNode;
class CPause;

// What the screen side needs to draw the demonstration finger: the sprite as
// the document describes it and where it and its shadow stand now.
struct CFingerLook
{
    bool present = false; // the document has a "finger" element
    std::string material = "finger";
    Vector4<float> extent = Vector4<float>(-0.5f, -0.5f, 0.5f, 0.5f);
    Vector4<float> uvs = Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f);
    float scale = 1.0f;
    // Alpha above 0: the finger is shown. The shadow is (0, 0, 0, 0.5).
    Vector4<float> colour = Vector4<float>(1.0f, 1.0f, 1.0f, 0.0f);
    Vector2<float> position;       // screen pixels
    float rotation = 0.0f;         // degrees
    Vector2<float> shadowPosition; // screen pixels
    float shadowRotation = 0.0f;
    float height = 1.0f;           // above the glass; 0 or below touches
};

class CInstructions : public CScheduled, public CControl, public CDrawing, public CSingleton<CInstructions>
{
public:
    CInstructions();
    ~CInstructions() override;

    // Has the puzzle start the tutorial it names and close it on a win. Done
    // once before main; tests that clear the puzzle's hooks call it again.
    static void ConnectPuzzle();

    // Loads the document and starts it; nothing while one runs. "demo" is
    // loaded but left idle.
    void Start(const std::string& name);
    // Runs the next step, or ends when none is left.
    void NextStep();
    // Stops the tutorial and gives the pointer back.
    void End();
    // A win: the current pane closes and no further step runs.
    void SwapPending();

    void Tick(float seconds) override;
    void Draw() override;
    // Still while no finger shows and the panes drawn last stand settled.
    bool IsStill() override;
    // Inside anything only when the last Draw drew nothing at all.
    bool DrewInside(const Vector4<int>&) override { return !m_shownPane && !m_shownPreviousPane && !m_fingerDrawn; }
    bool OnLeftDown(const CControlEvent& e) override { return OnTap(e); }
    bool OnTap(const CControlEvent& e);
    bool OnCommand(const CControlEvent& e) override { return OnEvent(e); }
    bool OnEvent(const CControlEvent& e);
    bool OnCommandEntry(const CControlEvent& e) { return OnEvent(e); }

    // Places the finger (view units; z the height) and posts the pointer
    // record it makes.
    void MoveFinger(const Vector3<float>& p);
    // Places the finger without posting anything.
    void SetFinger(const Vector3<float>& p);

    bool IsRunning() const { return m_running; }
    bool IsModal() const { return m_modal; }
    bool HasStepLeft() const { return m_step != nullptr; }
    int64_t GetStepDue() const { return m_stepDue; }
    int64_t GetSkipDue() const { return m_skipDue; }
    const std::string& GetAwaitedCommand() const { return m_awaitedCommand; }
    const CFingerLook& GetFinger() const { return m_finger; }
    CBase* GetPane() const { return m_pane.Get(); }
    CBase* GetPreviousPane() const { return m_previousPane.Get(); }
    CBase* GetImposter() const { return m_imposter.Get(); }
    bool HoldsClock() const { return m_pause.Get() != nullptr; }
    // Steps run since the last Start.
    int GetStepsRun() const { return m_stepsRun; }
    // Standing still behind a page flip.
    bool IsHeld() const { return m_heldSince != 0; }

private:
    bool FingerShown() const { return m_finger.colour.w > 0.0f; }
    // Schedules, registers the receiver "modal" and the drawing, once for the
    // life of the tutorial's scope.
    void Join();
    void BlockPointer(bool blocked);
    // Whether a page flip covers the game now.
    bool FlipRunning() const;
    // Lets go of the pointer while a flip is up, and takes it back as the
    // step wants it, with the timers moved on, when the flip is gone; true
    // while held.
    bool FollowFlip();

    CXmlHandle m_document;
    CXmlNode* m_step = nullptr;
    bool m_modal = true;
    bool m_running = false;
    CRefPtr<CBase> m_pane;
    CRefPtr<CBase> m_previousPane;
    // The panes as last drawn, compared only, never followed.
    const CBase* m_shownPane = nullptr;
    const CBase* m_shownPreviousPane = nullptr;
    bool m_fingerDrawn = false;
    CFingerLook m_finger;
    float m_fingerAngle = 0.0f;
    Vector2<float> m_screenToAngle;
    Vector3<float> m_fingerFrom;
    Vector3<float> m_fingerTo;
    // The finger's last point: view units and screen pixels.
    Vector2<float> m_fingerView;
    Vector2<float> m_fingerPoint;
    // The buttons the demonstration holds, for a game without a pointer.
    uint8_t m_buttons = 0;
    CRefPtr<CBase> m_imposter;
    CRefPtr<CPause> m_pause;
    int64_t m_stepStart = 0;
    int64_t m_stepDue = 0;
    int64_t m_skipDue = 0;
    std::string m_awaitedCommand;
    CString m_layer = "cursor";
    int m_stepsRun = 0;
    // What the current step asked of the player's input (modal documents):
    // taps only (the receiver blocks) or none at all (the pointer blocked).
    bool m_stepBlocks = false;
    bool m_stepBlocksPointer = false;
    // Frame time (| 1) since which a page flip holds the tutorial; 0 when none.
    int64_t m_heldSince = 0;
    // The last draw was one behind a flip, which draws nothing.
    bool m_shownHeld = false;
    // Where the scheduler, the receiver registry and the drawing registry
    // already hold this object.
    bool m_joined = false;
};
