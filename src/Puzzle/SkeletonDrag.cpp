// Taking hold of a foot, leading it with the finger over the cells the move
// table allows, and letting go of it; see Skeleton.h.
#include "Puzzle/Skeleton.h"

#include "Core/FrameClock.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/SkeletonHost.h"
#include "Puzzle/SkeletonPuzzle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// While the touch may still be a tap, the foot strays no farther than this
// from its cell.
constexpr float kTapLeash = 0.4f;
// A point this close to a reachable cell stands on it.
constexpr float kCandidateRadiusSquared = 0.0001f;
// The reachable field: each cell adds kFieldPeak * exp(-kFieldFalloff * d^2);
// a sum of 1 or more is inside.
constexpr float kFieldPeak = 1.8f;
constexpr float kFieldFalloff = 2.0f;
constexpr float kMarchStep = 0.05f;
// A finger leagues away from the board still marches only this far: the
// board and its margins are a few cells across.
constexpr int kMaxMarchSteps = 2000;
constexpr int kReachPasses = 11;

bool IsFinite(const Vector2<float>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Vector2<float> CellOf(CPose pose, int foot)
{
    const Vector2<int> cell = pose.GetCell(static_cast<unsigned>(foot));
    return Vector2<float>(static_cast<float>(cell.x), static_cast<float>(cell.y));
}
} // namespace

// --- Pointer handlers ---

bool CSkeleton::OnPress(const Vector2<float>& screen, const Vector2<float>& point)
{
    m_pressTime = CFrameClock::GetTicks();
    m_dragDistance = 0.0f;
    m_lastPointer = screen;
    return Grab(point);
}

bool CSkeleton::OnMove(const Vector2<float>& screen, const Vector2<float>& point)
{
    m_dragDistance += (screen - m_lastPointer).Length();
    m_lastPointer = screen;
    if (m_heldFoot >= 0)
    {
        m_target = FingerTarget(point);
        CSkeletonHost::Get().ResetGestureStart();
    }
    return false;
}

bool CSkeleton::OnRelease(const Vector2<float>&, const Vector2<float>& point)
{
    if (m_heldFoot < 0)
        return false;
    Drop(point);
    return true;
}

bool CSkeleton::OnDragCancel(const Vector2<float>& point)
{
    if (m_heldFoot >= 0)
        Drop(point);
    return true;
}

bool CSkeleton::OnCommand(const char* name, const char* value)
{
    CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    if (!name || !puzzle)
        return false;
    const bool undoOrRedo = std::strcmp(name, "back") == 0 || std::strcmp(name, "redo") == 0 ||
                            (std::strcmp(name, "_gesture") == 0 && value &&
                             (std::strcmp(value, "swipeleft") == 0 || std::strcmp(value, "swiperight") == 0));
    if (undoOrRedo)
        LandLetGoFoot();
    if (std::strcmp(name, "back") == 0 || std::strcmp(name, "redo") == 0)
    {
        MoveToPose(name[0] == 'b' ? puzzle->Undo() : puzzle->Redo());
        Drop();
        return true;
    }
    if (std::strcmp(name, "_gesture") != 0)
        return false;

    // Any swipe shrinks the pick radius for a moment, so that a finger
    // finishing a swipe does not grab a foot.
    m_rampRunning = true;
    m_rampStart = CFrameClock::GetTicks();
    const bool undo = value && std::strcmp(value, "swipeleft") == 0;
    const bool redo = value && std::strcmp(value, "swiperight") == 0;
    if (!undo && !redo)
        return false;
    const CPose before = puzzle->GetCurrentPose();
    const CPose after = undo ? puzzle->Undo() : puzzle->Redo();
    if (after == before)
        return true;
    MoveToPose(after);
    Drop();
    CSkeletonHost& host = CSkeletonHost::Get();
    host.ShowTip(undo ? "tip_undo" : "tip_redo");
    host.ShowGestureFeedback();
    return true;
}

// --- Grab, finger target, drop ---

float CSkeleton::PickRamp() const
{
    if (!m_rampRunning)
        return 1.0f;
    const float seconds = m_rules.pickRamp.value;
    if (!(seconds > 0.0f))
        return 1.0f;
    const float f = static_cast<float>(CFrameClock::GetTicks() - m_rampStart) / (1000.0f * seconds);
    return std::clamp(f, 0.0f, 1.0f);
}

float CSkeleton::GetPickRadius() const
{
    const float min = m_rules.pickMin.value;
    const float max = m_rules.pickMax.value;
    return min + PickRamp() * (max - min);
}

bool CSkeleton::InClickWindow() const
{
    const int64_t elapsed = CFrameClock::GetTicks() - m_pressTime;
    return static_cast<float>(elapsed) <= 1000.0f * m_rules.clickRejectTime.value &&
           m_dragDistance <= m_rules.clickRejectDistance.value;
}

CPose CSkeleton::CurrentPose() const
{
    const CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    return puzzle ? puzzle->GetCurrentPose() : m_pose;
}

Vector2<float> CSkeleton::CurrentCell(int foot) const
{
    return CellOf(CurrentPose(), foot);
}

void CSkeleton::ClearLists()
{
    m_candidates.clear();
    m_reachable.clear();
}

void CSkeleton::SetLists(int foot)
{
    CMoveMap::Get()->GetReachableCells(m_pose, foot, m_reachable);
    m_candidates.clear();
    if (const CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get())
        for (const Vector2<float>& cell : m_reachable)
            if (puzzle->HasKnobNear(cell))
                m_candidates.push_back(cell);
}

bool CSkeleton::Grab(const Vector2<float>& point)
{
    if (m_lungeState != kLungeIdle || !IsFinite(point))
        return false;
    const float radius = GetPickRadius();
    if (!(radius > 0.0f))
        return false;
    int chosen = -1;
    float best = radius * radius;
    for (int j = 0; j < GetJointCount(); ++j)
    {
        const CJoint& joint = m_joints[static_cast<size_t>(j)];
        if (!joint.draggable)
            continue;
        const Vector2<float> d = joint.position - point;
        const float distance = d.Dot(d);
        if (distance < best)
        {
            best = distance;
            chosen = j;
        }
    }
    if (chosen < 0)
        return false;

    ClearLists();
    PutDown();
    m_pendingFoot = -1;
    m_heldFoot = chosen;
    m_changed = false;
    // A foot that went unheld long enough to count down is held again now.
    m_lostTouch = 3;
    CSkeletonHost& host = CSkeletonHost::Get();
    m_target = FingerTarget(point);
    host.ResetGestureStart();

    m_movingJoint = chosen;
    ++m_changeCount;
    SetLists(chosen);
    host.PlaySound("unstick");
    host.ResetGestureStart();
    host.SetEnticeTargets(m_candidates);
    return true;
}

Vector2<float> CSkeleton::FingerTarget(const Vector2<float>& point) const
{
    const int j = m_heldFoot;
    const CJoint* held = GetJointConst(j);
    if (!held || !IsFinite(point))
        return m_target;

    if (InClickWindow())
    {
        // A touch that may still be a tap keeps the foot on a short leash.
        const Vector2<float> cell = CurrentCell(j);
        const Vector2<float> v = point - cell;
        const float lengthSquared = v.Dot(v);
        if (lengthSquared < 1e-20f)
            return point;
        const float length = std::sqrt(lengthSquared);
        if (length <= kTapLeash)
            return point;
        return cell + v * (kTapLeash / length);
    }

    // Knobs near the finger pull the foot onto them; the foot's own cell
    // holds it back from a wider circle.
    Vector2<float> t = point;
    const CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    for (size_t i = 0; i < m_candidates.size(); ++i)
    {
        const float radius = i == 0 ? m_rules.snapBackDistance.value : m_rules.snapDistance.value;
        const Vector2<float> d = m_candidates[i] - point;
        if (d.Dot(d) < radius * radius && puzzle && puzzle->HasKnobNear(m_candidates[i]))
            t = m_candidates[i];
    }

    // The foot can stray from each other foot only as far as the bones
    // between them reach.
    for (int pass = 0; pass < kReachPasses; ++pass)
    {
        bool moved = false;
        for (unsigned i = 0; i < m_footCount; ++i)
        {
            if (static_cast<int>(i) == j)
                continue;
            const CJoint* other = GetJointConst(static_cast<int>(i));
            if (!other)
                continue;
            const float reach = held->GetDistance(i);
            const Vector2<float> w = t - other->position;
            const float lengthSquared = w.Dot(w);
            if (lengthSquared > reach * reach)
            {
                t = other->position + w * (reach / std::sqrt(lengthSquared));
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return Confine(t);
}

void CSkeleton::Drop(const Vector2<float>& point)
{
    if (CJoint* held = GetJoint(m_heldFoot))
    {
        const Vector2<float> p = point == kUnsetPoint ? held->position : point;
        ++m_changeCount;
        m_target = CurrentCell(m_heldFoot);
        if (!InClickWindow())
        {
            // The foot's own cell wins ties, and earlier candidates win over
            // later ones.
            Vector2<float> d = m_target - p;
            float best = d.Dot(d);
            for (const Vector2<float>& cell : m_candidates)
            {
                d = cell - p;
                const float distance = d.Dot(d);
                if (distance < best)
                {
                    best = distance;
                    m_target = cell;
                }
            }
        }
        m_pendingFoot = m_heldFoot;
        m_heldFoot = -1;
        m_releaseTime = CFrameClock::GetTicks();
    }
    else
    {
        m_heldFoot = -1;
    }
    ClearLists();
    CSkeletonHost::Get().SetEnticeTargets(m_candidates);
}

bool CSkeleton::IsCandidate(const Vector2<float>& point) const
{
    for (const Vector2<float>& cell : m_reachable)
    {
        const Vector2<float> d = cell - point;
        if (d.Dot(d) < kCandidateRadiusSquared)
            return true;
    }
    return false;
}

bool CSkeleton::IsLegalCell(int foot, const Vector2<float>& cell) const
{
    if (foot < 0 || foot >= static_cast<int>(CPose::kFeet))
        return false;
    const CPose pose = CurrentPose();
    const Vector2<float> own = CellOf(pose, foot);
    const Vector2<float> rounded(std::floor(cell.x + 0.5f), std::floor(cell.y + 0.5f));
    if (rounded == own)
        return true;
    std::vector<Vector2<float>> reach;
    CMoveMap::Get()->GetReachableCells(pose, foot, reach);
    return std::find(reach.begin(), reach.end(), rounded) != reach.end();
}

// --- The field of reachable cells ---

bool CSkeleton::IsInsideField(const Vector2<float>& point) const
{
    float sum = 0.0f;
    for (const Vector2<float>& cell : m_reachable)
    {
        const Vector2<float> d = cell - point;
        const float s = d.Dot(d);
        if (s == 0.0f)
            return true;
        sum += kFieldPeak * std::exp(-kFieldFalloff * s);
        if (sum >= 1.0f)
            return true;
    }
    return false;
}

Vector2<float> CSkeleton::FieldGradient(const Vector2<float>& point) const
{
    float sum = 0.0f;
    Vector2<float> g;
    const Vector2<float>* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const Vector2<float>& cell : m_reachable)
    {
        const Vector2<float> d = cell - point;
        const float s = d.Dot(d);
        if (!nearest || s < nearestDistance)
        {
            nearest = &cell;
            nearestDistance = s;
        }
        if (s > 0.0f)
        {
            const float w = kFieldPeak * std::exp(-kFieldFalloff * s);
            sum += w;
            g += d * (w / std::sqrt(s));
        }
        else
        {
            sum += 1e8f;
        }
    }
    if (sum >= 1.0f || !nearest)
        return Vector2<float>();
    if (g.Dot(g) >= 1e-8f)
    {
        g.Normalise();
        return g;
    }
    // Far from every cell the pull fades to nothing: head for the nearest.
    Vector2<float> toward = *nearest - point;
    toward.Normalise();
    return toward;
}

Vector2<float> CSkeleton::Confine(const Vector2<float>& point) const
{
    if (m_reachable.empty() || !IsFinite(point) || IsInsideField(point))
        return point;
    const Vector2<float> g = FieldGradient(point);
    if (g == Vector2<float>())
        return point;

    const Vector2<float>* nearest = &m_reachable.front();
    float best = kMaxFloat;
    for (const Vector2<float>& cell : m_reachable)
    {
        const Vector2<float> d = cell - point;
        const float s = d.Dot(d);
        if (s < best)
        {
            best = s;
            nearest = &cell;
        }
    }
    const float distance = std::sqrt(best);
    const int steps = static_cast<int>(std::min(std::ceil(distance / kMarchStep), static_cast<float>(kMaxMarchSteps)));

    // Up the field's slope first: it finds the edge of the nearest group of
    // cells rather than of the single nearest one.
    Vector2<float> q = point;
    for (int i = 0; i < steps; ++i)
    {
        q += g * kMarchStep;
        if (IsInsideField(q))
            return q;
    }
    Vector2<float> toward = *nearest - point;
    toward.Normalise();
    q = point;
    for (int i = 0; i < steps; ++i)
    {
        q += toward * kMarchStep;
        if (IsInsideField(q))
            return q;
    }
    return q;
}

// --- Lunge ---

void CSkeleton::StartLunge()
{
    if (m_heldFoot >= 0)
        Drop();
    m_lungeState = kLunging;
    m_lungeTime = 0.0f;
}

void CSkeleton::StopLunge()
{
    if (m_heldFoot >= 0)
        Drop();
    m_lungeState = kLungeIdle;
    m_lungeTime = 0.0f;
}
