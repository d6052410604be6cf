// Bone relaxation; see Bone.h.
#include "Puzzle/Bone.h"

#include "Puzzle/Skeleton.h"

#include <cmath>

namespace
{
// Keeps two joints at the distance they had when the bone was built. Relax measures the gap, moves
// whichever ends are not pinned and queues each moved joint with the skeleton. The tolerance
// applies to squared lengths, both for the error and for the size of a move.
constexpr float kTolerance = 1e-5f;
}

// Both joints must already stand in their rest places in the skeleton, which is kept as a plain
// pointer and has to outlive the bone.
CBone::CBone(CSkeleton* skeleton, int one, int two) : m_skeleton(skeleton), m_one(one), m_two(two)
{
    const Vector2<float> d = skeleton->JointAt(two).position - skeleton->JointAt(one).position;
    m_restLengthSquared = d.Dot(d);
    m_restLength = std::sqrt(m_restLengthSquared);
}

int CBone::OtherJoint(int joint) const
{
    if (joint == m_one)
        return m_two;
    if (joint == m_two)
        return m_one;
    return -1;
}

bool CBone::Relax()
{
    CJoint& one = m_skeleton->JointAt(m_one);
    CJoint& two = m_skeleton->JointAt(m_two);
    const Vector2<float> span = two.position - one.position;
    const float q = span.Dot(span);
    if (std::fabs(q - m_restLengthSquared) <= kTolerance)
        return false;

    const float d = std::sqrt(q);
    Vector2<float> delta;
    // With a rest length of 1 and joints 1.5 apart along x, this is (0.5, 0). Two free joints move
    // 0.25 each toward one another; a single free joint moves the whole 0.5.
    if (d > 1e-6f)
        delta = span * ((d - m_restLength) / d);
    else
        // Two joints on one spot have no direction between them: push them
        // apart along x rather than divide by their zero distance.
        delta = Vector2<float>(-m_restLength, 0.0f);

    if (!one.pinned)
    {
        if (!two.pinned)
            delta *= 0.5f;
        if (delta.Dot(delta) > kTolerance)
        {
            one.position += delta;
            m_skeleton->QueueJoint(static_cast<unsigned>(m_one));
        }
        if (two.pinned)
            return true;
    }
    else if (two.pinned)
    {
        // Nothing can move between two pinned joints, yet the result is true because the length is
        // still off.
        return true;
    }
    if (delta.Dot(delta) > kTolerance)
    {
        two.position -= delta;
        m_skeleton->QueueJoint(static_cast<unsigned>(m_two));
    }
    return true;
}
