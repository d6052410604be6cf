// A distance constraint between two joints of the rig, its length taken from
// where the joints stood when the rig was built.
#pragma once

class CSkeleton;

class CBone
{
public:
    CBone() = default;
    CBone(CSkeleton* skeleton, int one, int two);

    bool HasJoint(int joint) const { return joint == m_one || joint == m_two; }
    // The index at the other end, or -1 when the bone does not touch `joint`.
    int OtherJoint(int joint) const;

    int One() const { return m_one; }
    int Two() const { return m_two; }
    float RestLength() const { return m_restLength; }

    // Moves the free end(s) back toward the rest length and queues what moved.
    // False when the bone was already within tolerance (nothing done).
    bool Relax();

private:
    CSkeleton* m_skeleton = nullptr;
    int m_one = 0;
    int m_two = 0;
    float m_restLength = 0.0f;
    float m_restLengthSquared = 0.0f;
};
