// The puzzle being played; see Puzzle.h. Its loading is in PuzzleLoad.cpp,
// its moves and history in PuzzleMoves.cpp, saving and restoring in
// PuzzleSave.cpp.
#include "Puzzle/Puzzle.h"

#include "Core/Delay.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Rules.h"
#include "Puzzle/PuzzleLoader.h"
#include "Puzzle/Skeleton.h"

REGISTER_SINGLETON(CPuzzle, "maingame", 50)

namespace
{
// Rules are read where they are used, so a reloaded rules document counts.
float CloseEnough()
{
    return CRules::Get()->FindFloat("puzzle/closeenough");
}

// Defers leaving the game to the next tick of the "global" clock, after the
// delivery of the command that asked for it has returned.
class CLeaveGame : public CCallback
{
public:
    void Invoke() override
    {
        if (CGame* game = CGame::Exists())
            game->PopMode();
    }
};
} // namespace

CPuzzleHooks& CPuzzle::Hooks()
{
    static CPuzzleHooks hooks;
    return hooks;
}

CPuzzle::CPuzzle() = default;

CPuzzle::~CPuzzle() = default;

CBase* CPuzzle::Init()
{
    RegisterId("puzzle");
    return this;
}

CSkeleton* CPuzzle::GetSkeleton()
{
    if (!m_skeleton)
    {
        m_skeleton = CSkeleton::Create("species/" + m_species);
        m_skeleton->Attach();
    }
    return m_skeleton.Get();
}

void CPuzzle::SetSkeleton(CSkeleton* skeleton)
{
    m_skeleton = skeleton;
}

const CPuzzle::CKnob* CPuzzle::FindKnobNear(const Vector2<float>& point) const
{
    const float close = CloseEnough();
    const float limit = close * close;
    for (const auto& [cell, knob] : m_knobs)
    {
        if (!knob.enabled)
            continue;
        const Vector2<float> d = knob.position - point;
        if (d.Dot(d) < limit)
            return &knob;
    }
    return nullptr;
}

const CPuzzle::CKnob* CPuzzle::FindKnob(const Vector2<int>& cell) const
{
    const auto it = m_knobs.find(cell);
    return it == m_knobs.end() ? nullptr : &it->second;
}

bool CPuzzle::AllFeetOnKnobs(CPose pose) const
{
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const CKnob* knob = FindKnob(pose.GetCell(foot));
        if (!knob || !knob->enabled)
            return false;
    }
    return true;
}

void CPuzzle::MarkPoseKnobs(CPose pose)
{
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const auto it = m_knobs.find(pose.GetCell(foot));
        if (it != m_knobs.end())
            it->second.stanceMark = 1;
    }
    m_solutionProgress = 0;
    ++m_changeCounter;
}

void CPuzzle::ClearMarks()
{
    for (auto& entry : m_knobs)
    {
        entry.second.stanceMark = 0;
        entry.second.secondMark = 0;
        entry.second.thirdMark = 0;
    }
    m_solutionProgress = 0;
    ++m_changeCounter;
}

void CPuzzle::SetGoal(CPose goal)
{
    m_goal = goal;
    m_solutionProgress = 0;
    ++m_changeCounter;
}

void CPuzzle::Update(float)
{
    Begin();
}

void CPuzzle::Begin()
{
    const CPuzzleHooks& hooks = Hooks();
    if (!m_instructions.empty())
        Call(hooks.startInstructions, m_instructions);
    else if (hooks.puzzleCount && hooks.puzzleCount() < 20)
        Call(hooks.showRating, GetRatingText(m_difficulty));
    if (m_pond)
        Call(hooks.playPondMusic, m_pond.Get());
    m_startTime = CFrameClock::GetTicks();
    scheduled = false;
}

bool CPuzzle::OnCommand(const CControlEvent& e)
{
    return OnMessage(e);
}

bool CPuzzle::OnMessage(const CControlEvent& e)
{
    const std::string name = e.command.name;
    if (name == "ingame")
    {
        ShowInGameMenu();
        return true;
    }
    if (name == "_abandon")
    {
        const int64_t now = CFrameClock::GetTicks();
        if (now - m_lastAbandon >= kAbandonGuardMs)
        {
            m_lastAbandon = now;
            CRefPtr<CCallback> leave(new CLeaveGame);
            CDelay::Get()->Add(0, leave.Get());
            Call(Hooks().finishFlip);
            Call(Hooks().setFlipVertices, 1, std::vector<CEmbossPoint>());
        }
        return true;
    }
    if (name == "_reset")
        Reset();
    else if (name == "_losefocus")
        SaveState();
    else if (name == "_appactive" && std::string(e.command.value) == "lost")
        SaveState();
    return false;
}

void CPuzzle::ShowInGameMenu()
{
    const CPuzzleHooks& hooks = Hooks();
    UpdateScore();
    const bool won = GetCurrentPose() == m_goal;
    // With no menu page to turn to, the menu's way on is taken at once: the
    // won puzzle hops on to the next (the front end after the last), any
    // other goes back to the front end, the game in progress kept. So too
    // when the menu's document cannot be shown: its page would turn blank
    // and back, and the way on would be gone.
    const CPuzzleHooks::FlipStart start =
        hooks.startFlip ? hooks.startFlip(won ? "wingame" : "ingame") : CPuzzleHooks::FlipStart::Unusable;
    const std::string next = won && hooks.nameAfter ? hooks.nameAfter(m_name) : std::string();
    if (start == CPuzzleHooks::FlipStart::Unusable)
    {
        SaveState();
        if (won)
            CDelay::Get()->Add(0, new CPuzzleLoader(next));
        else
        {
            CControlEvent abandon = CControlEvent::Command("_abandon", "");
            OnMessage(abandon);
        }
        return;
    }
    const bool shown = start == CPuzzleHooks::FlipStart::Shown;
    if (won)
    {
        Call(hooks.setFlipLoader, next);
        if (shown && next.empty())
            Call(hooks.setFlipElement, "_abandon", false);
        return;
    }
    if (shown)
    {
        Call(hooks.setFlipElement, "abandon", m_history.size() == 1 && m_instructions.empty());
        Call(hooks.setFlipElement, "reset", m_history.size() != 1);
    }
    ShowOverlay(0);
}

void CPuzzle::ShowOverlay(int picture)
{
    std::vector<CEmbossPoint> points;
    if (CRules::Get()->FindFloat("ui/embossheight") > 0.0f)
        Call(Hooks().gatherEmboss, points);
    Call(Hooks().setFlipVertices, picture, points);
}

void CPuzzle::Relayout()
{
    Call(Hooks().relayout, m_pondOffset);
}
