// The puzzle's moves: committing stances, the history with undo, redo and
// rewind, winning and resetting; see Puzzle.h.
#include "Puzzle/Puzzle.h"

#include "Core/Clamped.h"
#include "Core/FrameClock.h"
#include "Core/Rule.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <cmath>

CPose CPuzzle::GetCurrentPose() const
{
    return m_history.empty() ? m_start : m_history.back();
}

bool CPuzzle::IsSolved() const
{
    return GetCurrentPose() == m_goal || (!m_redo.empty() && m_redo.front() == m_goal);
}

bool CPuzzle::IsLegalStep(CPose from, CPose to) const
{
    const int foot = CPose::MovedCell(from, to);
    if (foot < 0 || !to.AllDistinct() || !AllFeetOnKnobs(to))
        return false;
    const CMoveMap* table = CMoveMap::Get();
    if (!table->IsEmpty() && !table->HasPose(to))
        return false;
    std::vector<Vector2<float>> cells;
    table->GetReachableCells(from, foot, cells);
    const Vector2<int> target = to.GetCell(static_cast<unsigned>(foot));
    const Vector2<float> wanted(static_cast<float>(target.x), static_cast<float>(target.y));
    // The first cell is the foot's own: staying put is no step.
    return std::find(cells.begin() + (cells.empty() ? 0 : 1), cells.end(), wanted) != cells.end();
}

bool CPuzzle::CommitMove(CSkeleton& skeleton)
{
    if (m_knobs.empty())
        return false;
    // The knob under each foot first; nothing moves unless all are found and
    // the stance they make is one step from the current one.
    std::vector<const CKnob*> found;
    CPose pose;
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
    {
        const CJoint* joint = skeleton.GetJointConst(j);
        if (!joint->draggable)
            continue;
        const CKnob* knob = FindKnobNear(joint->position);
        if (!knob)
            return false;
        found.push_back(knob);
    }
    {
        size_t i = 0;
        for (int j = 0; j < skeleton.GetJointCount() && i < found.size(); ++j)
        {
            const CJoint* joint = skeleton.GetJointConst(j);
            if (!joint->draggable)
                continue;
            if (static_cast<unsigned>(j) < CPose::kFeet)
                pose.SetCell(static_cast<unsigned>(j),
                             Vector2<int>(static_cast<int>(found[i]->position.x + 0.5f),
                                          static_cast<int>(found[i]->position.y + 0.5f)));
            ++i;
        }
    }
    const CPose current = GetCurrentPose();
    if (pose != current && !IsLegalStep(current, pose))
        return false;

    size_t i = 0;
    for (int j = 0; j < skeleton.GetJointCount() && i < found.size(); ++j)
    {
        CJoint* joint = skeleton.GetJoint(j);
        if (!joint->draggable)
            continue;
        joint->position = joint->settled = found[i++]->position;
        joint->PushPosition();
    }
    const CPose read = CPose::FromSkeleton(skeleton);
    Record(read);
    // Landing on the goal wins even when the goal is already current: a
    // replay or a redo puts the stance in the history before the foot lands,
    // and the landing is what gives the player the win back (the tongue
    // that holds the frog still, the petals that lead on, the replay button).
    // The stored result keeps the better of the two.
    if (read == m_goal)
        Win();
    // The splash where the moving foot lands on its goal cell.
    const int moving = skeleton.GetHeldJoint();
    if (const CJoint* joint = skeleton.GetJointConst(moving))
    {
        const Vector2<int> at(static_cast<int>(joint->position.x + 0.5f), static_cast<int>(joint->position.y + 0.5f));
        if (joint->id >= 0 && at == m_goal.GetCell(static_cast<unsigned>(joint->id)))
            Call(Hooks().splash, joint->position);
    }
    return true;
}

bool CPuzzle::CommitPose(CPose pose)
{
    const CPose current = GetCurrentPose();
    if (pose != current && !IsLegalStep(current, pose))
        return false;
    if (pose == current && !AllFeetOnKnobs(pose))
        return false;
    Record(pose);
    if (pose == m_goal)
        Win();
    return true;
}

void CPuzzle::Record(CPose pose)
{
    const bool same = !m_history.empty() && m_history.back() == pose;
    if (same)
    {
        // Nothing new: the lists stand as they are.
    }
    else if (!m_redo.empty() && m_redo.back() == pose)
    {
        m_history.push_back(pose);
        m_redo.pop_back();
    }
    else if (m_history.size() > 1 && m_history[m_history.size() - 2] == pose)
    {
        m_redo.push_back(m_history.back());
        m_history.pop_back();
    }
    else
    {
        m_redo.clear();
        m_history.push_back(pose);
    }
    UpdateScore();
    UpdateButtons();
    if (!same)
        SaveProgress();
}

void CPuzzle::UpdateButtons()
{
    Call(Hooks().setActionEnabled, "back", m_history.size() >= 2);
    Call(Hooks().setActionEnabled, "redo", !m_redo.empty());
}

void CPuzzle::UpdateScore()
{
    Call(Hooks().updateScore);
}

CPose CPuzzle::Undo()
{
    const size_t before = m_history.size();
    const CPose pose = StepBack();
    if (m_history.size() != before)
        SaveProgress();
    return pose;
}

CPose CPuzzle::StepBack()
{
    if (m_history.size() < 2)
        return m_start;
    if (GetCurrentPose() == m_goal)
    {
        Call(Hooks().setActionEnabled, "redo", false);
        Call(Hooks().setActionEnabled, "back", false);
        return GetCurrentPose();
    }
    m_redo.push_back(m_history.back());
    m_history.pop_back();
    UpdateScore();
    ++m_undoCount;
    Call(Hooks().setActionEnabled, "redo", true);
    Call(Hooks().setActionEnabled, "back", m_history.size() > 1);
    return GetCurrentPose();
}

CPose CPuzzle::Redo()
{
    const bool moved = !m_redo.empty();
    if (moved)
    {
        m_history.push_back(m_redo.back());
        m_redo.pop_back();
        UpdateScore();
    }
    Call(Hooks().setActionEnabled, "back", true);
    Call(Hooks().setActionEnabled, "redo", !m_redo.empty());
    if (moved)
        SaveProgress();
    return GetCurrentPose();
}

void CPuzzle::Rewind()
{
    while (m_history.size() > 1)
    {
        m_redo.push_back(m_history.back());
        m_history.pop_back();
    }
    PlaceSkeleton(m_start);
    Call(Hooks().dropFoot);
    Call(Hooks().cancelTongue);
    Call(Hooks().placeFlyOffscreen);
    Call(Hooks().defaultScore);
    // The card follows the frog back to its start: while the replay waits
    // there it shows no moves, not the count the puzzle was won with.
    UpdateScore();
}

void CPuzzle::Win()
{
    const CPuzzleHooks& hooks = Hooks();
    m_seconds = static_cast<float>(CFrameClock::GetTicks() - m_startTime) * 0.001f;
    UpdateScore();
    Call(hooks.throwTongue);
    CPuzzleResult result;
    result.score = hooks.currentScore ? hooks.currentScore() : 0.0f;
    result.moves = static_cast<int>(m_history.size()) - 1;
    result.undos = m_undoCount;
    result.hints = m_hintsUsed;
    result.seconds = m_seconds;
    Call(hooks.recordResult, m_name, result, m_unlocks);
    Call(hooks.setActionEnabled, "back", false);
    Call(hooks.setActionEnabled, "redo", false);
    Call(hooks.dropInstructions);
    Call(hooks.winReward);
}

void CPuzzle::Reset()
{
    // Undo refuses to leave the goal; on a won puzzle the path goes onto the
    // redo list uncounted, as for a replay, so the reset always ends.
    if (GetCurrentPose() == m_goal)
        while (m_history.size() > 1)
        {
            m_redo.push_back(m_history.back());
            m_history.pop_back();
        }
    while (m_history.size() > 1)
        StepBack();
    PlaceSkeleton(m_start);
    Call(Hooks().dropFoot);
    UpdateScore();
    UpdateButtons();
    if (Hooks().hasFlipPane && Hooks().hasFlipPane())
    {
        Call(Hooks().resetPane);
        Call(Hooks().setFlipElement, "abandon", m_instructions.empty());
        Call(Hooks().setFlipElement, "reset", false);
    }
    SaveProgress();
}

int CPuzzle::EstimateMovesLeft() const
{
    if (m_history.empty() || m_history.back() == m_goal)
        return 0;
    const CPose current = m_history.back();
    int differ = 0;
    float sumA = 0.0f, sumB = 0.0f;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> a = current.GetCell(foot);
        const Vector2<int> b = m_goal.GetCell(foot);
        if (a == b)
            continue;
        ++differ;
        const Vector2<int> d = b - a;
        const float distance = std::sqrt(static_cast<float>(d.x * d.x + d.y * d.y));
        (foot < 2 ? sumA : sumB) += distance;
    }
    CRule<Vector3<float>> metric("puzzle/distancemetric");
    metric.Load();
    const Vector3<float>& m = metric.value;
    // The metric comes from the rules: a damaged one (not a number, or far
    // out of range) must not make the estimate's conversion undefined.
    const int estimate = ClampedInt(m.x + m.y * sumA + m.z * sumB + 0.5f);
    return std::min(estimate, differ);
}
