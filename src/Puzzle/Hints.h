// CHints: help for a stuck player. It searches a way from the frog's stance to
// the goal made of single-foot moves the puzzle allows, joining the stored
// solution where it can, and shows one stance of that way as a ghost frog on
// the board. A round hint button fades in once the player struggles (many
// undos, or many moves against par); tapping it switches between a far hint
// and the very next stance. The in-game menu asks for one with "hint".
//
// The search and the levels run without a display; the ghost picture, the
// button's look and the screen positions of the feet are drawn and measured
// by the screen side through the puzzle's hooks.
#pragma once

#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Puzzle/Pose.h"

#include <cstdint>
#include <vector>

class CHints : public CScheduled, public CControl, public CDrawing, public CSingleton<CHints>
{
public:
    // No hint stance.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // FootToward's answer when no foot can take one stance toward the other.
    static constexpr unsigned kNoFoot = 4;

    CHints();
    ~CHints() override;

    // Schedules the hints in "maingame", registers the receiver "puzzle" and
    // the drawing in "predraw" and "overlays".
    CBase* Init() override;

    // Levels, the struggle test and the button's fade.
    void Tick(float seconds) override;
    // "hint" asks for a hint; "_reset" hides it (and is left to the puzzle).
    bool OnCommand(const CControlEvent& e) override { return OnMessage(e); }
    bool OnMessage(const CControlEvent& e);
    // A left click on the button (screen pixels) whose press went down on
    // the button too.
    bool OnLeftClick(const CControlEvent& e) override { return OnTouch(e); }
    bool OnTouch(const CControlEvent& e);
    // The button, in the layer "overlays".
    void Draw() override;
    // The ghost frog, drawn by the board while it draws.
    void DrawGhost();

    // --- The search (display-free) ----------------------------------------
    // The first foot that can take `a` toward `b`: every foot that differs
    // steps straight onto its cell in `b`, in some order, each step one the
    // puzzle allows. kNoFoot when there is no such order.
    unsigned FootToward(CPose a, CPose b) const;
    // The next stance toward the goal from `s` by joining the solution, or
    // kNone.
    uint32_t NextToward(CPose s) const;
    // Fills the path from the puzzle's current stance to its goal.
    void FindPath();
    // The stance to show at the current level, or kNone; counts a used hint.
    uint32_t PickHint();
    // Picks the hint again and shows it.
    void Reshow();
    // Renders the ghost of a stance.
    void Show(uint32_t stance);

    const std::vector<CPose>& GetPath() const { return m_path; }
    uint32_t GetHintStance() const { return m_hintStance; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    float GetButtonAlpha() const { return m_buttonAlpha; }
    // Where the button stands on the screen as it is now: asked at every
    // use, as after a win the puzzle's clock stands while the window may
    // still change size or turn.
    Vector2<float> GetButtonPosition() const;

private:
    // `t` walked toward `target` foot by foot (m moves), the stances passed
    // appended to `out`; false when a move does not exist.
    bool Walk(CPose t, CPose target, int m, std::vector<CPose>* out) const;
    void ShortenWayBack(std::vector<CPose>& way) const;
    // Every neighbouring pair, from the current stance on, is a move the
    // puzzle allows.
    bool IsWalkable(CPose from, const std::vector<CPose>& path) const;
    // The shortest way over the puzzle's moves to the goal, when the
    // solution cannot be joined; empty when the goal cannot be reached.
    void SearchToGoal(CPose from, std::vector<CPose>& out) const;
    void Hide();

    std::vector<CPose> m_path;
    uint32_t m_hintStance = kNone;
    // The stance the player stood on when the hint was shown: leaving it for
    // anything but the hint makes the hint stale.
    uint32_t m_hintFrom = kNone;
    // The stance a spoon-fed hint was last picked for.
    uint32_t m_seen = kNone;
    float m_buttonAlpha = 0.0f;
    int m_level = 0;
    int64_t m_lastChange = -2;
};
