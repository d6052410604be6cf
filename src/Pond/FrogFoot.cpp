// The frog's feet and their fidgeting; see FrogFoot.h.
#include "Pond/FrogFoot.h"

#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Pond/FrogMaths.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <cmath>

using namespace frogmaths;

namespace
{
CRule<float> s_fidgetOffset("frog/fidgetoffset");
CRule<float> s_fidgetPeriod("frog/fidgetperiod");
} // namespace

void CFrogFoot::LoadRules()
{
    s_fidgetOffset.Load();
    s_fidgetPeriod.Load();
}

// Toes are added to those already there, so this is meant for a fresh foot, as CFrog::LoadSpecies
// makes one for each element.
void CFrogFoot::Load(CSkeleton* skeleton, CXmlNode& element)
{
    SetSkeleton(skeleton);
    // A joint of the skeleton by its index; a species has a few dozen.
    m_joint = CNumberReader(element).Int(element, "joint", 0, 0, 1000);
    m_ankle = ReadBool(element, "ankle", false);
    for (CXmlNode& child : element.Children())
    {
        if (child.Name() != "toe")
            continue;
        m_toes.emplace_back();
        m_toes.back().Load(child);
    }
}

void CFrogFoot::SetSkeleton(CSkeleton* skeleton)
{
    m_skeleton = static_cast<CBase*>(skeleton);
}

CSkeleton* CFrogFoot::GetSkeleton() const
{
    // The cast back is sound because SetSkeleton, the one place that fills the pointer, takes
    // nothing but a CSkeleton.
    return static_cast<CSkeleton*>(m_skeleton.Get());
}

Vector2<float> CFrogFoot::GetDirection() const
{
    const CSkeleton* skeleton = GetSkeleton();
    if (!skeleton)
        return Vector2<float>(0.0f, -1.0f);
    // An ankle leans toward the axis: outward (1, 0) with axis (0, -1) sums to (1, -0.9), which
    // normalises to about (0.74, -0.67).
    Vector2<float> d = skeleton->GetOutwardDirection(m_joint);
    if (m_ankle)
        d += skeleton->GetAxis() * 0.9f;
    // An ankle whose outward direction cancels the axis keeps facing out.
    if (!(d.Normalise() > 0.0f))
        return skeleton->GetOutwardDirection(m_joint);
    return d;
}

void CFrogFoot::Update(float sway)
{
    CSkeleton* skeleton = GetSkeleton();
    const CJoint* joint = skeleton ? skeleton->GetJointConst(m_joint) : nullptr;
    if (!joint)
        return;
    const int64_t now = CGame::Get()->GetTime();
    const float h = skeleton->GetHeldHeight(m_joint);
    const Vector3<float> position(joint->position.x, joint->position.y, h);
    const Vector3<float> base(joint->settled.x, joint->settled.y, h);

    if (skeleton->GetHeldJoint() != m_joint && m_direction != Vector2<float>(0.0f, 0.0f))
    {
        const Vector2<float> t = GetDirection();
        const Vector2<float>& d = m_direction;
        // The signed angle, -180 to 180 degrees, from the present facing to the natural one, from
        // their cross and dot products.
        float g = Atan2Degrees(d.x * t.y - d.y * t.x, d.x * t.x + d.y * t.y);
        // Feet start out of step with each other.
        if (m_fidgetTime == 0)
            m_fidgetTime = now - static_cast<int64_t>(GlobalRandom().Next() % 3001u);
        // Impatience grows with time and with the angle. With an offset of 0.1 and a period of 1,
        // a foot 90 degrees off gains 0.6 a second and steps after about 1.7 seconds; one at 0
        // degrees waits 10.
        const float q = (std::fabs(g / 180.0f) + s_fidgetOffset.value) * static_cast<float>(now - m_fidgetTime) * 0.001f;
        if (q > s_fidgetPeriod.value)
        {
            m_fidgetTime = now;
            const float jitter = -10.0f + 20.0f * static_cast<float>(GlobalRandom().Next() / 4294967296.0);
            // One step turns at most 60 degrees plus or minus 10, so a foot 150 degrees off needs
            // several.
            g = std::clamp(g, -60.0f, 60.0f) + jitter;
            m_direction = Rotate(m_direction, g);
            for (CToe& toe : m_toes)
                toe.Aim(m_direction, CToe::kStepping);
        }
    }
    else
    {
        // Restarting the clock here makes a released foot wait from the moment of release.
        m_fidgetTime = now;
        // The swing is in radians, at most 0.2 or about 11 degrees at full sway, hence the
        // conversion for Rotate.
        const float swing = std::sin(static_cast<float>(now) * 0.02f) * 0.2f * sway;
        m_direction = Rotate(GetDirection(), swing * kToDegrees);
        for (CToe& toe : m_toes)
            toe.Aim(m_direction, CToe::kFollowing);
    }
    for (CToe& toe : m_toes)
        toe.Update(position, base, sway);
}

// A zero facing sends Update down its following branch, so the foot takes its natural facing at
// once instead of fidgeting toward it.
void CFrogFoot::ResetDirection()
{
    m_direction = Vector2<float>(0.0f, 0.0f);
    Update(0.0f);
}

void CFrogFoot::DrawToes(int mode, const Vector3<float>& offset, Vector4<float>* bounds)
{
    CSkeleton* skeleton = GetSkeleton();
    const CJoint* joint = skeleton ? skeleton->GetJointConst(m_joint) : nullptr;
    if (!joint)
        return;
    const Vector3<float> at(joint->position.x, joint->position.y, skeleton->GetHeldHeight(m_joint));
    Vector3<float> v = offset;
    if (mode == 2)
    {
        // Mode 2 passes the foot's natural direction in place of the offset, which is then
        // ignored.
        const Vector2<float> d = GetDirection();
        v = Vector3<float>(d.x, d.y, 0.0f);
    }
    for (CToe& toe : m_toes)
    {
        // Set again on each drawing, since the skeleton may have moved since the last Update, as
        // it does in CFrog::DrawPose.
        toe.SetPosition(at);
        toe.Draw(mode, v, bounds);
    }
}
