// One point mass of the frog's rig: where it is, where it was on the last two
// pushes (for damped inertia), where a pinned joint belongs, and its bone-path
// distance from every foot. Joints live by value in the skeleton's list; their
// index there is their identity.
#pragma once

#include "Core/Vector.h"

#include <vector>

class CJoint
{
public:
    // Distance reported for a foot the table has no entry for.
    static constexpr float kNoDistance = 9999.0f;

    bool pinned = false;
    int id = -1;
    float acceleration = 0.04f;
    float accelerationSquared = 0.04f * 0.04f;
    bool draggable = false;
    Vector2<float> position;
    Vector2<float> previous;
    Vector2<float> older;
    Vector2<float> settled;
    Vector2<float> saved;
    float height = 0.0f;
    bool torsoFront = false;
    bool torsoBack = false;
    std::vector<float> distances;

    void PushPosition()
    {
        older = previous;
        previous = position;
    }
    void RevertPosition() { position = previous; }
    void SavePosition() { saved = position; }
    void RestorePosition() { position = saved; }

    float GetDistance(unsigned foot) const { return foot < distances.size() ? distances[foot] : kNoDistance; }
    void SetDistance(unsigned foot, float value);

    // Damped inertia with a bounded correction: the joint may end at most
    // `acceleration` away from where its last step would carry it (0.9 of it).
    void Integrate();
    // A pinned joint pushed at least `radius` away from its settled position
    // goes halfway back; true when it moved.
    bool SettleIfMoved(float radius);
};
