// Flow placement of markup elements: measuring, placing blocks and inline
// items on line boxes (CDivLine) with offsets and padding, and aligning the
// finished lines.
#include "Markup/Div.h"

#include "Markup/DivLine.h"

#include <algorithm>

// Lays elements out in two passes. Place goes down the tree: a block opens an inner line of its
// own, each child is placed on the line the one before it returned, the box takes its size from
// their extent and only then goes on the line it was handed. Arrange has to come afterwards, since
// it aligns the finished inner lines and fits the quads to the final sizes. Sizes are read through
// GetResolvedSize, where an explicit size times the scale wins over the measured m_size on each
// axis.
Vector2<float> CDiv::GetResolvedSize()
{
    const float s = GetScale();
    return Vector2<float>(IsSet(m_explicitSize.x) ? m_explicitSize.x * s : m_size.x,
                          IsSet(m_explicitSize.y) ? m_explicitSize.y * s : m_size.y);
}

void CDiv::ResolveSize()
{
    const float s = GetScale();
    m_size = Vector2<float>();
    if (IsSet(m_explicitSize.x))
        m_size.x = m_explicitSize.x * s;
    if (IsSet(m_explicitSize.y))
        m_size.y = m_explicitSize.y * s;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->ResolveSize();
}

float CDiv::GetInnerWidth()
{
    const Vector4<float> pad = GetPadding();
    // Clamped, so padding wider than the box gives 0: a width of 10 with 8 on either side would
    // otherwise come out as -6.
    return std::max(0.0f, GetResolvedSize().x - pad.x - pad.z);
}

void CDiv::SetPosition(const Vector2<float>& position)
{
    m_position = position;
}

void CDiv::Translate(const Vector2<float>& offset)
{
    m_position += offset;
    // The items on the inner line hold positions of their own and must move by the same offset;
    // SetPosition records the new place only.
    if (m_innerLine)
        CDivLine::OffsetItems(m_innerLine.Get(), offset);
}

CRefPtr<CDivLine> CDiv::Place(CDivLine* current)
{
    CRefPtr<CDivLine> cur(current);
    if (!cur)
        cur = CDivLine::Create(nullptr, Vector2<float>(), GetResolvedSize().x);
    CRefPtr<CDivLine> saved = cur;
    const float s = GetScale();

    Vector2<float> offset;
    if (m_block && m_positionMode != kPositionStatic && IsSet(m_offsets))
    {
        const bool absolute = m_positionMode == kPositionAbsolute;
        if (absolute)
            offset -= CDivLine::GetBottom(cur.Get()); // from the pane's origin, not the flow
        CDiv* base = absolute ? GetRoot() : GetParent();
        const Vector2<float> baseSize = base ? base->GetResolvedSize() : Vector2<float>();
        const Vector2<float> size = GetResolvedSize();
        // The left offset beats the right one, which counts back from the far edge: in a base 400
        // wide, a box of 100 with right 10 at scale 1 moves by 400 - 100 - 10 = 290.
        if (IsSet(m_offsets.x))
            offset.x += s * m_offsets.x;
        else if (IsSet(m_offsets.z))
            offset.x += baseSize.x - size.x - s * m_offsets.z;
        if (IsSet(m_offsets.y))
            offset.y += s * m_offsets.y;
        else if (IsSet(m_offsets.w))
            offset.y += baseSize.y - size.y - s * m_offsets.w;
    }
    const Vector4<float> pad = GetPadding();

    if (m_block)
    {
        if (!IsSet(m_explicitSize.x))
            m_size.x = cur->GetWidthLimit() - offset.x;
        // GetInnerWidth reads m_size.x, so the automatic width has to be settled before this.
        m_innerLine = CDivLine::Create(nullptr, CDivLine::GetBottom(cur.Get()), GetInnerWidth());
        cur = m_innerLine;
    }
    CDivLine* first = cur.Get();
    if (m_inline)
        cur = CDivLine::Place(cur.Get(), this);
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        cur = child->Place(cur.Get());
    }
    if (m_innerLine)
    {
        const Vector2<float> extent = CDivLine::GetExtent(m_innerLine.Get());
        m_size.x = std::max(extent.x + pad.x + pad.z, m_size.x);
        m_size.y = extent.y + pad.y + pad.w;
        if (IsSet(m_explicitSize.x))
            m_size.x = m_explicitSize.x * s;
        if (IsSet(m_explicitSize.y))
            m_size.y = m_explicitSize.y * s;
    }
    if (m_block)
    {
        CDivLine::OffsetItems(first, offset + Vector2<float>(pad.x, pad.y));
        // The outer line is taken up again, so the caller goes on in the flow around the block and
        // not on its inner line.
        cur = CDivLine::OffsetPen(saved.Get(), offset);
        cur = CDivLine::Place(cur.Get(), this);
    }
    StartTransition(true);
    return cur;
}

void CDiv::Arrange()
{
    const Vector2<float> size = GetResolvedSize();
    if (m_innerLine)
    {
        // With 100 of height and 40 of content, dy is 30 centred and 60 at the end; it turns
        // negative when the content is taller than an explicit height.
        const float content = CDivLine::GetExtent(m_innerLine.Get()).y;
        float dy = 0.0f;
        const int vAlign = GetVAlign();
        if (vAlign == kAlignCentre)
            dy = (size.y - content) * 0.5f;
        else if (vAlign == kAlignEnd)
            dy = size.y - content;
        CDivLine::Align(m_innerLine.Get(), GetHAlign(), dy);
    }
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Arrange();
    const Vector4<float> rect(0.0f, 0.0f, size.x, size.y);
    if (m_quads.GetMaterial())
        m_quads.SetQuadRect(0, rect);
    if (m_shadowQuads.GetMaterial())
        m_shadowQuads.SetQuadRect(0, rect);
}
