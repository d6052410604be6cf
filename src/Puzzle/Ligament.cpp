// Ligament angles and enforcement; see Ligament.h.
#include "Puzzle/Ligament.h"

#include "Puzzle/FastAtan2.h"
#include "Puzzle/Skeleton.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;
// Slack in radians on both sides of the limits. With a maximum of 1.5 an angle of 1.5005 is left
// alone, while 1.502 is turned back to 1.5, so rounding at a limit does not set off another
// correction.
constexpr float kAngleTolerance = 0.001f;
constexpr float kMoveTolerance = 1e-5f;

// Rotates counter-clockwise by the angle whose cosine is c and sine is s. Passing the sine negated
// turns the other way, which Enforce uses for arm one.
Vector2<float> Turn(const Vector2<float>& v, float c, float s)
{
    return Vector2<float>(v.x * c - v.y * s, v.x * s + v.y * c);
}
} // namespace

CLigament::CLigament(CSkeleton* skeleton, int pivot, int one, int two, float minAngle, float maxAngle)
    : m_skeleton(skeleton), m_pivot(pivot), m_one(one), m_two(two), m_minAngle(minAngle), m_maxAngle(maxAngle)
{
}

float CLigament::Angle(const Vector2<float>& pivot, const Vector2<float>& a, const Vector2<float>& b)
{
    const Vector2<float> u = a - pivot;
    const Vector2<float> v = b - pivot;
    // Cross product over dot product. Both scale with the two arm lengths, so the arms need not be
    // unit vectors: u = (1, 0) and v = (0, 2) give 2 and 0, a quarter turn.
    float angle = FastAtan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
    // Moves the jump in the angle from pi to -pi/2, so that a limit may lie past a straight arm:
    // -3pi/4 becomes 5pi/4.
    if (angle < -kHalfPi)
        angle += kTwoPi;
    return angle;
}

float CLigament::CurrentAngle() const
{
    return Angle(m_skeleton->JointAt(m_pivot).position, m_skeleton->JointAt(m_one).position,
                 m_skeleton->JointAt(m_two).position);
}

bool CLigament::Enforce()
{
    CJoint& pivot = m_skeleton->JointAt(m_pivot);
    CJoint& one = m_skeleton->JointAt(m_one);
    CJoint& two = m_skeleton->JointAt(m_two);

    const float angle = Angle(pivot.position, one.position, two.position);
    float limit;
    if (angle < m_minAngle - kAngleTolerance)
        limit = m_minAngle;
    else if (angle > m_maxAngle + kAngleTolerance)
        limit = m_maxAngle;
    else
        return false;

    const Vector2<float> armOne = one.position - pivot.position;
    const Vector2<float> armTwo = two.position - pivot.position;
    const float ra = armOne.Length();
    const float rb = armTwo.Length();
    // An arm of no length has no direction to turn.
    if (ra == 0.0f || rb == 0.0f)
        return false;

    // Each arm turns half of the excess. The sines and cosines come from the
    // library rather than the half-angle tangent, which is infinite at +-pi.
    const float m = (angle + limit) * 0.5f;
    const Vector2<float> u = armOne * (1.0f / ra);
    // Arm two's new direction, measured from arm one's old one. With angle 2.0 and limit 1.5, m is
    // 1.75: arm two goes from 2.0 to 1.75, arm one from 0 to 1.75 - 1.5 = 0.25, and 1.5 remains
    // between them.
    const Vector2<float> turned = Turn(u, std::cos(m), std::sin(m));
    Vector2<float> newTwo = pivot.position + turned * rb;
    Vector2<float> newOne = pivot.position + Turn(turned, std::cos(limit), -std::sin(limit)) * ra;

    // Keep the centroid of the three joints where it was.
    const Vector2<float> shift = ((one.position - newOne) + (two.position - newTwo)) * (1.0f / 3.0f);
    newOne += shift;
    newTwo += shift;
    // The pivot has not turned, so it added nothing to the sum above, but it must take the same
    // shift or the angle just set would change.
    const Vector2<float> newPivot = pivot.position + shift;

    struct Moved
    {
        CJoint& joint;
        int index;
        Vector2<float> to;
    };
    Moved moves[3] = {{one, m_one, newOne}, {two, m_two, newTwo}, {pivot, m_pivot, newPivot}};
    for (Moved& move : moves)
    {
        const Vector2<float> d = move.to - move.joint.position;
        // A squared distance is compared, so moves up to about 0.003 units are dropped and queue
        // nothing. The result is still true then: it says that a limit was passed.
        if (d.Dot(d) > kMoveTolerance)
        {
            move.joint.position = move.to;
            m_skeleton->QueueJoint(static_cast<unsigned>(move.index));
        }
    }
    return true;
}
