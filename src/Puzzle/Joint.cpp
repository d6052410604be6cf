// Joint integration and settling; see Joint.h.
#include "Puzzle/Joint.h"

void CJoint::SetDistance(unsigned foot, float value)
{
    if (foot >= distances.size())
        distances.resize(foot + 1, 0.0f);
    distances[foot] = value;
}

void CJoint::Integrate()
{
    const Vector2<float> prediction = previous + (previous - older) * 0.9f;
    const Vector2<float> off = position - prediction;
    const float length = off.Length();
    // The second test keeps a negative acceleration from a document away from
    // a division by a zero length.
    if (length > acceleration && length > 0.0f)
        position = prediction + off * (acceleration / length);
}

bool CJoint::SettleIfMoved(float radius)
{
    if (!pinned)
        return false;
    const Vector2<float> off = position - settled;
    if (off.Dot(off) < radius * radius)
        return false;
    position = (position + settled) * 0.5f;
    return true;
}
