// The sketch of the board and the frog; see FrogSketch.h.
#include "App/FrogSketch.h"

#include "Graphics/MaterialSet.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include <cmath>

namespace
{
const Vector4<float> kLimb(0.42f, 0.80f, 0.28f, 1.0f);
const Vector4<float> kFoot(0.10f, 0.30f, 0.10f, 1.0f);
const Vector4<float> kHeld(0.98f, 0.95f, 0.55f, 1.0f);
const Vector4<float> kCandidate(0.80f, 0.95f, 0.85f, 1.0f);
} // namespace

CFrogSketch::CFrogSketch(CSkeleton& skeleton) : m_skeleton(&skeleton) {}

void CFrogSketch::Square(const Vector2<float>& c, float half, const Vector4<float>& colour)
{
    m_quads.SetQuadRect(m_count, Vector4<float>(c.x - half, c.y - half, c.x + half, c.y + half));
    m_quads.SetQuadUVs(m_count, 0, Vector4<float>(0, 0, 1, 1));
    m_quads.SetQuadColourAt(m_count, colour);
    ++m_count;
}

void CFrogSketch::Bar(const Vector2<float>& a, const Vector2<float>& b, float width, const Vector4<float>& colour)
{
    const Vector2<float> d = b - a;
    Vector2<float> n(-d.y, d.x);
    // Coinciding ends give no direction to lay the bar along; returning before m_count advances
    // leaves the slot for the next quad.
    if (n.Normalise() == 0.0f)
        return;
    // The unit rectangle along x, laid from a to b.
    m_quads.SetQuadRect(m_count, Vector4<float>(0, -width * 0.5f, 1, width * 0.5f));
    // d keeps its full length and stretches x from 0..1 to the whole bar, while n is a unit
    // vector, so the width stays as given. From a (1, 2) to b (4, 2), the corner (1, 0.11) lands
    // on (4, 2.11).
    Matrix3 m;
    m.m[0] = d.x;
    m.m[1] = d.y;
    m.m[3] = n.x;
    m.m[4] = n.y;
    m.m[6] = a.x;
    m.m[7] = a.y;
    m_quads.TransformQuad(m_count, m);
    m_quads.SetQuadUVs(m_count, 0, Vector4<float>(0, 0, 1, 1));
    m_quads.SetQuadColourAt(m_count, colour);
    ++m_count;
}

void CFrogSketch::Draw()
{
    // The weak pointer does not keep the skeleton alive. The cast holds because the constructor
    // accepts only a CSkeleton.
    CSkeleton* skeleton = static_cast<CSkeleton*>(m_skeleton.Get());
    if (!skeleton)
        return;
    if (!m_quads.GetMaterial())
        m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial("white").Get());
    m_count = 0;

    // The pond's board shows the knobs and the goal.
    for (const Vector2<float>& cell : skeleton->GetCandidateCells())
        Square(cell, 0.12f, kCandidate);

    for (const CBone& bone : skeleton->GetBones())
    {
        const CJoint* a = skeleton->GetJointConst(bone.One());
        const CJoint* b = skeleton->GetJointConst(bone.Two());
        if (a && b)
            Bar(a->position, b->position, 0.22f, kLimb);
    }
    // A plain joint's square is 0.26 wide against a bar's 0.22, so it covers the bar ends where
    // limbs meet.
    for (int j = 0; j < skeleton->GetJointCount(); ++j)
    {
        const CJoint* joint = skeleton->GetJointConst(j);
        if (joint->draggable)
            Square(joint->position, 0.2f, j == skeleton->GetHeldFoot() ? kHeld : kFoot);
        else
            Square(joint->position, 0.13f, kLimb);
    }

    // Slots are reused from 0 each frame, so the count must be set even when it shrinks, or quads
    // of a fuller frame would linger.
    m_quads.SetQuadCount(m_count);
    if (m_count > 0)
        m_quads.Draw();
}
