// The line boxes of the flow layout; see DivLine.h.
#include "Markup/DivLine.h"

#include "Markup/Div.h"

#include <algorithm>

// Lays elements out left to right and top to bottom on a chain of line boxes. Place, NewLine and
// OffsetPen return the line now in use, and the caller must pass that one to the next call.
// Drawing, measuring, moving and aligning walk from the given line to the end, so they cover the
// whole content only from the first line. Each line owns its items and the next line, while the
// link back is weak, so the chain makes no ownership cycle.
CRefPtr<CDivLine> CDivLine::Create(CDivLine* previous, const Vector2<float>& origin, float widthLimit)
{
    CRefPtr<CDivLine> line = CRefPtr<CDivLine>::Adopt(new CDivLine());
    line->m_previous = previous;
    line->m_origin = origin;
    line->m_pen = origin;
    line->m_widthLimit = widthLimit;
    return line;
}

void CDivLine::Drop()
{
    // Lines are dropped one by one rather than by recursion, so a long chain
    // cannot exhaust the stack.
    CRefPtr<CDivLine> next = std::move(m_next);
    m_items.clear();
    while (next)
    {
        // The successor is taken out first, so the line let go next has an empty m_next and its
        // own destructor finds nothing to walk.
        CRefPtr<CDivLine> after = std::move(next->m_next);
        next->m_items.clear();
        next = std::move(after);
    }
}

CDivLine* CDivLine::Break()
{
    // Meant for the last line of a chain: the assignment lets go of any next line held before.
    m_next = Create(this, GetBottom(this), m_widthLimit);
    return m_next.Get();
}

CDivLine* CDivLine::Place(CDivLine* line, CDiv* e)
{
    // Each pass either places the element or moves on to a fresh, empty line,
    // which always takes it: at most two passes.
    for (;;)
    {
        // A new line has m_endsLine set, which does no harm: the test below breaks only a line
        // that has items.
        const bool breaks = line->m_endsLine || e->IsBlock();
        const Vector2<float> size = e->GetResolvedSize();
        // With a limit of 100 and the pen at 70, an item 30 wide fits and one 40 wide breaks. An
        // empty line takes even an item wider than the limit, which is what ends the loop.
        if (!line->m_items.empty() && (breaks || line->m_pen.x + size.x > line->m_widthLimit))
        {
            line = line->Break();
            continue;
        }
        line->m_endsLine = e->IsBlock();
        line->m_items.emplace_back(e);
        e->SetOwnerLine(line);
        e->SetPosition(line->m_pen);
        // Leaves out the advance after the item, so a trailing gap does not push aligned text off
        // centre.
        line->m_usedWidth = line->m_pen.x + size.x;
        // A shorter item does not change the height but still comes in here, because it has to be
        // told the height of its line.
        if (line->m_height != size.y)
        {
            line->m_height = std::max(line->m_height, size.y);
            for (CRefPtr<CDiv>& item : line->m_items)
                item->SetLineHeight(line->m_height);
        }
        if (line->m_lineDescent != e->GetLineDescent())
        {
            line->m_lineDescent = std::max(line->m_lineDescent, e->GetLineDescent());
            for (CRefPtr<CDiv>& item : line->m_items)
                item->SetLineDescent(line->m_lineDescent);
        }
        Vector4<float>& b = line->m_bounds;
        const Vector2<float> pen = line->m_pen;
        b = Vector4<float>(std::min(b.x, pen.x), std::min(b.y, pen.y), std::max(b.z, pen.x + size.x),
                           std::max(b.w, pen.y + size.y));
        line->m_pen.x += size.x + e->GetAdvanceAfter();
        return line;
    }
}

CDivLine* CDivLine::NewLine(CDivLine* line)
{
    return line->Break();
}

CDivLine* CDivLine::OffsetPen(CDivLine* line, const Vector2<float>& offset)
{
    if (offset != Vector2<float>() && !line->m_items.empty())
        line = line->Break();
    line->m_pen += offset;
    // The bounds shrink to a point at the moved pen; otherwise the zero rectangle they start from
    // would count the skipped space as content.
    line->m_bounds = Vector4<float>(line->m_pen.x, line->m_pen.y, line->m_pen.x, line->m_pen.y);
    return line;
}

// Height, used width and bounds stay as they are, so the element takes no room. It still counts as
// an item, so a block placed next goes to a new line.
void CDivLine::AddChild(CDivLine* line, CDiv* e)
{
    line->m_items.emplace_back(e);
    e->SetOwnerLine(line);
    e->SetPosition(line->m_pen);
}

Vector2<float> CDivLine::GetBottom(const CDivLine* line)
{
    return Vector2<float>(0.0f, line->m_pen.y + line->m_height);
}

Vector4<float> CDivLine::GetBounds(const CDivLine* line)
{
    Vector4<float> bounds = line->m_bounds;
    for (const CDivLine* l = line->m_next.Get(); l; l = l->m_next.Get())
    {
        bounds.x = std::min(bounds.x, l->m_bounds.x);
        bounds.y = std::min(bounds.y, l->m_bounds.y);
        bounds.z = std::max(bounds.z, l->m_bounds.z);
        bounds.w = std::max(bounds.w, l->m_bounds.w);
    }
    return bounds;
}

Vector2<float> CDivLine::GetExtent(const CDivLine* line)
{
    // Bounds start at the zero rectangle, not at the origin, so a chain with
    // nothing on it below other content would measure less than nothing.
    const Vector4<float> bounds = GetBounds(line);
    // Measured from the origin: bounds that end at (110, 45) with an origin of (10, 5) give (100,
    // 40).
    return Vector2<float>(std::max(0.0f, bounds.z - line->m_origin.x), std::max(0.0f, bounds.w - line->m_origin.y));
}

void CDivLine::OffsetItems(CDivLine* line, const Vector2<float>& offset)
{
    if (offset == Vector2<float>())
        return;
    for (CDivLine* l = line; l; l = l->m_next.Get())
    {
        // The running total is what Translate subtracts from its target, so it grows even on a
        // line whose items all stay put.
        l->m_offset += offset;
        for (CRefPtr<CDiv>& item : l->m_items)
            if (item->GetPositionMode() != CDiv::kPositionAbsolute)
                item->Translate(offset);
    }
}

void CDivLine::Translate(CDivLine* line, const Vector2<float>& target)
{
    // Only the difference is applied: from (0, 30) to a target of (0, 50) the items move by 20,
    // and the same call again moves nothing.
    OffsetItems(line, target - line->m_offset);
}

void CDivLine::DrawItems(CDivLine* line)
{
    // The inner loop goes by index and reads the size afresh, since an iterator would not survive
    // a change to the items during a draw.
    for (CDivLine* l = line; l; l = l->m_next.Get())
        for (size_t i = 0; i < l->m_items.size(); ++i)
        {
            // Held while it draws: drawing may change the tree.
            CRefPtr<CDiv> item = l->m_items[i];
            if (item->IsVisible())
                item->Draw();
        }
}

void CDivLine::Align(CDivLine* line, int hAlign, float dy)
{
    for (CDivLine* l = line; l; l = l->m_next.Get())
    {
        // With a limit of 200 and 140 used, centring shifts the line by 30 and end alignment by
        // 60.
        float dx = 0.0f;
        if (hAlign == CDiv::kAlignCentre)
            dx = (l->m_widthLimit - l->m_usedWidth) * 0.5f;
        else if (hAlign == CDiv::kAlignEnd)
            dx = l->m_widthLimit - l->m_usedWidth;
        if (dx == 0.0f && dy == 0.0f)
            continue;
        // Added to the present position and not recorded in m_offset, so a second call shifts the
        // items again. Absolutely placed items move too, unlike in OffsetItems.
        for (CRefPtr<CDiv>& item : l->m_items)
            item->SetPosition(item->GetPosition() + Vector2<float>(dx, dy));
    }
}
