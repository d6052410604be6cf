// An angle limit at a joint of the rig: the turn from arm one (pivot to joint
// one) to arm two (pivot to joint two), counter-clockwise positive, must stay
// between a minimum and a maximum. Angles are radians in [-pi/2, 3pi/2).
#pragma once

#include "Core/Vector.h"

class CSkeleton;

class CLigament
{
public:
    CLigament() = default;
    CLigament(CSkeleton* skeleton, int pivot, int one, int two, float minAngle, float maxAngle);

    // The turn from (a - pivot) to (b - pivot), in [-pi/2, 3pi/2).
    static float Angle(const Vector2<float>& pivot, const Vector2<float>& a, const Vector2<float>& b);

    bool Uses(int joint) const { return joint == m_pivot || joint == m_one || joint == m_two; }
    int Pivot() const { return m_pivot; }
    int One() const { return m_one; }
    int Two() const { return m_two; }
    float MinAngle() const { return m_minAngle; }
    float MaxAngle() const { return m_maxAngle; }
    // The present angle of the three joints.
    float CurrentAngle() const;

    // Turns both arms back to the nearer limit, keeping the three joints'
    // centroid, and queues what moved. False when the angle is within limits.
    bool Enforce();

private:
    CSkeleton* m_skeleton = nullptr;
    int m_pivot = 0;
    int m_one = 0;
    int m_two = 0;
    float m_minAngle = 0.0f;
    float m_maxAngle = 0.0f;
};
