// The move table generator; see MoveTableBuilder.h.
#include "MoveTableBuilder.h"

#include <cmath>

namespace
{
// Relaxation steps allowed per stance: enough for every stance the frog can
// really take to settle, so that failing to settle means it cannot.
constexpr int kSolveBudget = 3000;
// Remaining slack accepted after the solve, in cells and radians.
constexpr float kBoneSlack = 0.02f;
constexpr float kAngleSlack = 0.01f;
// Pairs of feet must stay this much inside the full stretch of the bones
// between them: a fully stretched limb cannot be relaxed to its length.
constexpr float kReachFraction = 0.97f;
constexpr float kQuantum = 4096.0f;
// The body axis must point up the board within 60 degrees (cos 60 = 0.5).
constexpr float kMinUpright = 0.5f;

float Quantise(float v)
{
    return std::round(v * kQuantum) / kQuantum;
}

Vector2<float> CellCentre(CPose stance, unsigned foot)
{
    const Vector2<int> c = stance.GetCell(foot);
    return Vector2<float>(static_cast<float>(c.x), static_cast<float>(c.y));
}
} // namespace

CMoveTableBuilder::CMoveTableBuilder(CSkeleton& rig) : m_rig(rig)
{
    for (int j = 0; j < rig.GetJointCount(); ++j)
        m_restShape.push_back(rig.GetJoint(j)->position);
    for (unsigned foot = 0; foot < CPose::kFeet && foot < m_restShape.size(); ++foot)
        m_restFeetCentre += m_restShape[foot] * 0.25f;
}

bool CMoveTableBuilder::IsStep(const Vector2<int>& from, const Vector2<int>& to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    return (dx != 0 || dy != 0) && dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2 && dx * dx + dy * dy <= 5;
}

bool CMoveTableBuilder::Normalise(const Vector2<int> (&cells)[CPose::kFeet], CPose& out)
{
    Vector2<int> low = cells[0];
    for (const Vector2<int>& c : cells)
    {
        low.x = c.x < low.x ? c.x : low.x;
        low.y = c.y < low.y ? c.y : low.y;
    }
    CPose pose;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
    {
        const Vector2<int> c = cells[i] - low;
        if (c.x > 7 || c.y > 7)
            return false;
        pose.SetCell(i, c);
    }
    out = pose;
    return true;
}

CPose CMoveTableBuilder::Mirror(CPose stance)
{
    int maxX = 0;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
        maxX = stance.GetCell(i).x > maxX ? stance.GetCell(i).x : maxX;
    CPose mirrored;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
    {
        // Left and right partners change places: 0 with 1, 2 with 3.
        const Vector2<int> c = stance.GetCell(i ^ 1u);
        mirrored.SetCell(i, Vector2<int>(maxX - c.x, c.y));
    }
    return mirrored;
}

bool CMoveTableBuilder::IsLegal(CPose stance, std::vector<Vector2<float>>* rest)
{
    // The relaxation visits joints in a fixed order, so a stance near the edge
    // of a tolerance can pass while its mirror image just fails. The frog is
    // symmetric and so must its table be: a pair is legal only together.
    const CPose mirrored = Mirror(stance);
    if (mirrored != stance && !IsLegalAlone(mirrored, nullptr))
        return false;
    return IsLegalAlone(stance, rest);
}

bool CMoveTableBuilder::IsLegalAlone(CPose stance, std::vector<Vector2<float>>* rest)
{
    if (!stance.AllDistinct() || m_rig.GetFootCount() != CPose::kFeet)
        return false;
    Vector2<int> c[CPose::kFeet];
    int maxX = 0, maxY = 0;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
    {
        c[i] = stance.GetCell(i);
        maxX = c[i].x > maxX ? c[i].x : maxX;
        maxY = c[i].y > maxY ? c[i].y : maxY;
    }
    if (maxX > kMaxSpan || maxY > kMaxSpan)
        return false;
    // Hands ahead of both feet; left limbs left of right ones (no mirror images).
    const int lowestHand = c[0].y > c[1].y ? c[0].y : c[1].y;
    const int highestFoot = c[2].y < c[3].y ? c[2].y : c[3].y;
    if (lowestHand >= highestFoot || c[0].x >= c[1].x || c[2].x >= c[3].x)
        return false;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
        for (unsigned j = i + 1; j < CPose::kFeet; ++j)
        {
            const Vector2<int> d = c[j] - c[i];
            const float reach = m_rig.GetJoint(static_cast<int>(i))->GetDistance(j) * kReachFraction;
            if (static_cast<float>(d.Dot(d)) > reach * reach)
                return false;
        }
    if (!Relax(stance))
        return false;
    if (rest)
    {
        rest->clear();
        for (int j = 0; j < m_rig.GetJointCount(); ++j)
        {
            Vector2<float> p = m_rig.GetJoint(j)->position;
            if (j < static_cast<int>(CPose::kFeet))
                p = CellCentre(stance, static_cast<unsigned>(j));
            rest->push_back(Vector2<float>(Quantise(p.x), Quantise(p.y)));
        }
    }
    return true;
}

bool CMoveTableBuilder::Relax(CPose stance)
{
    // Start from the document's shape moved over the four cells, feet pinned.
    Vector2<float> feetCentre;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        feetCentre += CellCentre(stance, foot) * 0.25f;
    const Vector2<float> shift = feetCentre - m_restFeetCentre;
    for (int j = 0; j < m_rig.GetJointCount(); ++j)
    {
        CJoint& joint = *m_rig.GetJoint(j);
        joint.position = m_restShape[static_cast<size_t>(j)] + shift;
        joint.pinned = joint.draggable;
        joint.previous = joint.older = joint.position;
    }
    stance.ToSkeleton(m_rig);
    const bool settled = m_rig.Solve(kSolveBudget, false);
    m_rig.ClearQueue();
    if (!settled)
        return false;

    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<float> d = m_rig.GetJoint(static_cast<int>(foot))->position - CellCentre(stance, foot);
        if (d.Dot(d) >= CSkeleton::kSettleRadius * CSkeleton::kSettleRadius)
            return false;
    }
    for (const CBone& bone : m_rig.GetBones())
    {
        const Vector2<float> d = m_rig.GetJoint(bone.One())->position - m_rig.GetJoint(bone.Two())->position;
        if (std::fabs(d.Length() - bone.RestLength()) > kBoneSlack)
            return false;
    }
    for (const CLigament& ligament : m_rig.GetLigaments())
    {
        const float angle = ligament.CurrentAngle();
        if (angle < ligament.MinAngle() - kAngleSlack || angle > ligament.MaxAngle() + kAngleSlack)
            return false;
    }
    // The ligaments hold the limbs to the body, not the body to the board: a
    // body turned on its side is a frog lying down, not standing.
    m_rig.UpdateAxis();
    return m_rig.GetAxis().y <= -kMinUpright;
}

CMoveMap::Table CMoveTableBuilder::Build()
{
    CMoveMap::Table table;
    // Every normalised stance within the span, in increasing word order.
    const int side = kMaxSpan + 1;
    const int cells = side * side;
    for (int a = 0; a < cells; ++a)
        for (int b = 0; b < cells; ++b)
            for (int c = 0; c < cells; ++c)
                for (int d = 0; d < cells; ++d)
                {
                    const int index[CPose::kFeet] = {a, b, c, d};
                    CPose stance;
                    for (unsigned i = 0; i < CPose::kFeet; ++i)
                        stance.SetCell(i, Vector2<int>(index[i] % side, index[i] / side));
                    if (stance.Normalised() != stance)
                        continue;
                    std::vector<Vector2<float>> rest;
                    if (IsLegal(stance, &rest))
                        table[stance].rest = std::move(rest);
                }

    std::vector<Vector2<int>> moves;
    for (auto& [key, entry] : table)
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            ReachCells(table, key, foot, moves);
            for (const Vector2<int>& to : moves)
            {
                Vector2<int> moved[CPose::kFeet];
                for (unsigned i = 0; i < CPose::kFeet; ++i)
                    moved[i] = i == foot ? to : key.GetCell(i);
                CPose stance;
                Normalise(moved, stance);
                entry.reach[foot].push_back(stance);
            }
        }
    return table;
}

void CMoveTableBuilder::ReachCells(const CMoveMap::Table& table, CPose live, unsigned foot,
                                   std::vector<Vector2<int>>& out)
{
    out.clear();
    const Vector2<int> from = live.GetCell(foot);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const Vector2<int> to = from + Vector2<int>(dx, dy);
            if (!IsStep(from, to))
                continue;
            Vector2<int> moved[CPose::kFeet];
            for (unsigned i = 0; i < CPose::kFeet; ++i)
                moved[i] = i == foot ? to : live.GetCell(i);
            CPose stance;
            if (Normalise(moved, stance) && table.count(stance))
                out.push_back(to);
        }
}
