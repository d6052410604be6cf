// The sketch of the cells a held foot may land on; see FrogSketch.h.
#include "Game/FrogSketch.h"

#include "Graphics/MaterialSet.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include <cmath>

namespace
{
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

void CFrogSketch::Draw()
{
    CSkeleton* skeleton = static_cast<CSkeleton*>(m_skeleton.Get());
    if (!skeleton)
        return;
    if (!m_quads.GetMaterial())
        m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial("white").Get());
    m_count = 0;

    // The pond's board shows the knobs and the goal, the frog draws itself.
    for (const Vector2<float>& cell : skeleton->GetCandidateCells())
        Square(cell, 0.12f, kCandidate);

    m_quads.SetQuadCount(m_count);
    if (m_count > 0)
        m_quads.Draw();
}
