// Each tick of the "maingame" clock: the moving foot walks toward its target,
// the body follows by relaxation, and a foot that reaches a knob commits the
// stance; with no foot moving the body eases into its rest shape. Also the
// lunge at the fly and the lift of the body over a carried foot; see
// Skeleton.h.
#include "Puzzle/Skeleton.h"

#include "Core/FrameClock.h"
#include "Core/MathsConstants.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/SkeletonHost.h"
#include "Puzzle/SkeletonPuzzle.h"

#include <cmath>

namespace
{

// The body's centre of bend: the foot swings around it, not through it.
constexpr int kBendJoint = 4;
// The foot advances in steps of this many cells as far as the body follows.
constexpr float kSubStep = 0.06f;
constexpr int kFirstBudget = 256;
constexpr int kRetryBudget = 128;
constexpr int kSubStepBudget = 128;
// Ticks a foot may hover near a knob without getting closer before it is put
// on it.
constexpr int kHoverTicks = 9;
} // namespace

void CSkeleton::Tick(float seconds)
{
    UpdateAxis();
    switch (m_lungeState)
    {
    case kLungeIdle: UpdateDrag(seconds); break;
    case kLunging: Lunge(seconds); break;
    default: break;
    }
}

void CSkeleton::SaveAll()
{
    for (CJoint& joint : m_joints)
        joint.SavePosition();
}

void CSkeleton::RestoreAll()
{
    for (CJoint& joint : m_joints)
        joint.RestorePosition();
}

void CSkeleton::PushAll()
{
    for (CJoint& joint : m_joints)
        joint.PushPosition();
}

void CSkeleton::CursorFeedback()
{
    CSkeletonHost& host = CSkeletonHost::Get();
    bool near = m_heldFoot >= 0;
    if (!near)
    {
        const Vector2<float> pointer = host.GetHover();
        const float range = m_rules.dragFeedbackRange.value;
        for (const CJoint& joint : m_joints)
        {
            const Vector2<float> d = joint.position - pointer;
            if (joint.draggable && d.Dot(d) < range * range)
            {
                near = true;
                break;
            }
        }
    }
    if (near)
        host.SetCursorLook("grab", 2 * m_rules.animationInterval.value);
}

void CSkeleton::UpdateDrag(float seconds)
{
    CSkeletonHost& host = CSkeletonHost::Get();
    const int64_t now = CFrameClock::GetTicks();

    // A finger that went away without a release record (or a window that
    // lost focus) lets go of the foot where it is. A count that has run out
    // always lets go, however it got there.
    if (m_heldFoot >= 0)
    {
        if (host.IsButtonDown())
            m_lostTouch = 3;
        else
            --m_lostTouch;
        if (m_lostTouch <= 0 || !host.IsFocused())
            Drop();
    }

    CursorFeedback();

    if (m_pendingFoot >= 0 && static_cast<float>(now - m_releaseTime) > 1000.0f * m_rules.putDownTimeout.value)
        PutDown();

    const int j = GetHeldJoint();
    if (j < 0)
    {
        // Nothing moves: the body eases halfway into its rest shape each tick.
        if (Validate())
            for (CJoint& joint : m_joints)
            {
                joint.position = (joint.previous + joint.position) * 0.5f;
                joint.PushPosition();
            }
        m_previousTarget = m_target;
        return;
    }
    CJoint* moving = GetJoint(j);
    if (!moving)
        return;

    // Follow: the foot heads for its target at a bounded speed, bending
    // around the body's centre rather than cutting through it.
    const float step = seconds * m_rules.targetSpeedLimit.value;
    const Vector2<float> d = m_target - moving->position;
    const float distance = d.Length();
    Vector2<float> next = m_target;
    if (distance > step)
    {
        Vector2<float> direction = d * (1.0f / distance);
        if (const CJoint* bend = GetJointConst(kBendJoint))
        {
            Vector2<float> away = (moving->position + m_target) * 0.5f - bend->position;
            away.Normalise();
            direction += away * 0.5f;
            // Opposite pulls cancel: then the straight way it is.
            if (direction.Normalise() == 0.0f)
                direction = d * (1.0f / distance);
        }
        next = moving->position + direction * step;
    }
    moving->position = next;
    moving->settled = next;
    moving->Integrate();

    // Shape: between cells the body takes a blend of the rest shapes around
    // the foot, the start of the relaxation.
    if (!Validate())
        CMoveMap::Get()->BlendRest(*this, m_pose, j);

    moving->pinned = false;
    const bool solved = Solve(kFirstBudget, true);
    if (!solved && !Solve(kRetryBudget, false))
        for (CJoint& joint : m_joints)
            joint.RevertPosition();
    moving->pinned = true;

    if (solved)
    {
        // The solve may have pulled the free foot back; it advances again in
        // small steps and stops at the last one the body could follow.
        const Vector2<float> from = moving->position;
        const Vector2<float> v = next - from;
        const float length = v.Length();
        if (length > 0.0f)
        {
            SaveAll();
            for (float t = length - std::floor(length / kSubStep) * kSubStep; t <= length; t += kSubStep)
            {
                moving->position = from + v * (t / length);
                moving->settled = moving->position;
                if (!Solve(kSubStepBudget, true))
                {
                    RestoreAll();
                    break;
                }
                SaveAll();
            }
        }
    }
    ClearQueue();

    // Knob: a foot that reaches the knob under its target sticks there; one
    // that hovers near it without closing in is put on it, when that is a
    // move it may make.
    Vector2<float> knob;
    const CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    if (!puzzle || !puzzle->FindKnobNear(m_target, knob))
    {
        m_stuck = false;
    }
    else
    {
        const float close = m_rules.closeEnough.value;
        const Vector2<float> here = moving->position - knob;
        const Vector2<float> before = moving->previous - knob;
        const float s = here.Dot(here);
        const bool arrived = s < close * close;
        if (arrived || s < before.Dot(before) - 0.1f)
        {
            m_notApproaching = 0;
        }
        else if (++m_notApproaching > kHoverTicks)
        {
            TryPlaceHeld(knob);
            m_notApproaching = 0;
        }
        if (arrived)
        {
            // Only a legal move is ever committed, however long the foot
            // stays on another knob.
            if (m_pendingFoot >= 0 && IsLegalCell(m_pendingFoot, knob))
            {
                if (CSkeletonPuzzle* live = CSkeletonPuzzle::Get(); live && live->CommitMove(*this))
                {
                    m_pendingFoot = -1;
                    m_pose = CPose::FromSkeleton(*this);
                }
            }
            if (!m_stuck)
            {
                host.PlaySound("stick");
                m_stuck = true;
            }
        }
    }

    moving->settled = moving->position;
    PushAll();
    ++m_changeCount;
    m_previousTarget = m_target;
}

void CSkeleton::PutDown()
{
    CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    if (CJoint* joint = GetJoint(m_pendingFoot))
    {
        joint->position = m_target;
        joint->settled = m_target;
        const CPose pose = CPose::FromSkeleton(*this);
        if (puzzle && puzzle->AllFeetOnKnobs(pose) && CMoveMap::Get()->HasPose(pose) &&
            IsLegalCell(m_pendingFoot, m_target))
        {
            SetPose(pose);
            puzzle->CommitMove(*this);
        }
    }
    // Settled either way: on its target, or back with the whole body into
    // the puzzle's stance. A foot left pending would walk back to a target
    // that was refused and be put down again every tick.
    m_pendingFoot = -1;
    SetPose(CurrentPose());
}

void CSkeleton::LandLetGoFoot()
{
    if (m_heldFoot < 0 && m_pendingFoot >= 0)
        PutDown();
}

void CSkeleton::TryPlaceHeld(const Vector2<float>& cell)
{
    const int j = GetHeldJoint();
    CJoint* joint = GetJoint(j);
    if (!joint || !IsLegalCell(j, cell))
        return;
    const Vector2<float> was = joint->position;
    joint->position = cell;
    joint->settled = cell;
    if (!Validate())
        joint->position = was;
}

void CSkeleton::MoveToPose(CPose pose)
{
    CPose current = CPose::FromSkeleton(*this);
    const int j = GetHeldJoint();
    if (j >= 0 && j < static_cast<int>(CPose::kFeet))
        current.SetCell(static_cast<unsigned>(j), Vector2<int>(static_cast<int>(m_target.x + 0.5f),
                                                               static_cast<int>(m_target.y + 0.5f)));

    if (CPose::CountEqualCells(pose, current) < 3)
    {
        // Too far to walk: the frog takes the stance at once, and nothing is
        // left travelling toward a stance it no longer stands in.
        SetPose(pose);
        m_pendingFoot = -1;
        ++m_changeCount;
        return;
    }
    SetPose(current);
    m_changed = false;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
        if (pose.GetCell(i) != current.GetCell(i))
        {
            // One foot travels: the finger lets go of any other.
            m_heldFoot = -1;
            m_pendingFoot = static_cast<int>(i);
            const Vector2<int> cell = pose.GetCell(i);
            m_target = Vector2<float>(static_cast<float>(cell.x), static_cast<float>(cell.y));
            break;
        }
    m_releaseTime = CFrameClock::GetTicks();
    m_movingJoint = m_pendingFoot;
    ++m_changeCount;
}

void CSkeleton::Lunge(float seconds)
{
    if (m_lungeState != kLunging)
        return;
    if (m_lungeTime <= 0.0f)
        m_lungeDirection = m_axis;
    m_lungeTime += seconds;
    const float duration = m_rules.lungeTime.value;
    float f = duration > 0.0f ? m_lungeTime / duration : 2.0f;
    if (!(f <= 1.0f))
    {
        m_lungeState = kLunged;
        m_lungeTime = 0.0f;
        f = 1.0f;
    }
    const float offset = m_rules.lungeDistance.value * (1.0f - std::cos(kTwoPi * f)) * 0.5f;
    for (unsigned j = 0; j < m_joints.size(); ++j)
    {
        CJoint& joint = m_joints[j];
        if (!joint.torsoFront && !joint.torsoBack)
            continue;
        joint.position = joint.older + m_lungeDirection * offset;
        joint.settled = joint.position;
        QueueJoint(j);
    }
}

float CSkeleton::GetHeldHeight(int index) const
{
    const CJoint* joint = GetJointConst(index);
    if (!joint)
        return 0.0f;
    const float h = joint->height;
    const CJoint* held = GetJointConst(m_heldFoot);
    if (!held)
        return h;
    // Only the half of the body nearer the held foot than any other foot.
    const float fromHeld = joint->GetDistance(static_cast<unsigned>(m_heldFoot));
    for (unsigned i = 0; i < m_footCount; ++i)
        if (fromHeld > joint->GetDistance(i))
            return h;
    float lift = m_rules.heldHeight.value;
    const CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    for (const Vector2<float>& cell : m_candidates)
    {
        if (!puzzle || !puzzle->HasKnobNear(cell))
            continue;
        const float l = (cell - held->position).Length() * m_rules.landingRate.value;
        if (l < lift)
            lift = l;
    }
    return h > lift ? h : lift;
}
