// CDivLine: one line box of the markup flow layout. Items (elements) are put
// on it left to right at its pen; an item that does not fit, a block, or the
// item after a block starts the next line, which this line holds. A chain of
// lines is the content of one block element: the element holds the first
// line, each line the next.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Core/WeakPtr.h"

#include <vector>

class CDiv;

class CDivLine : public CBase
{
public:
    static CRefPtr<CDivLine> Create(CDivLine* previous, const Vector2<float>& origin, float widthLimit);

    // Puts the element on the line, or on a new line after it when it must
    // break; returns the line it ended up on.
    static CDivLine* Place(CDivLine* line, CDiv* element);
    // A new line under this one with the same width limit, made its next.
    static CDivLine* NewLine(CDivLine* line);
    // Moves the pen; a non-zero offset on a line with items breaks first.
    static CDivLine* OffsetPen(CDivLine* line, const Vector2<float>& offset);
    // Adds the element at the pen without measuring it or moving the pen.
    static void AddChild(CDivLine* line, CDiv* element);
    // (0, pen y + height): where a line after this one starts.
    static Vector2<float> GetBottom(const CDivLine* line);
    // Union of the bounds of this line and all lines after it.
    static Vector4<float> GetBounds(const CDivLine* line);
    // Content size of the chain from this line's origin, never negative.
    static Vector2<float> GetExtent(const CDivLine* line);
    // Moves every item of the chain (and their own chains) by the offset.
    // Absolutely placed items keep their place; the walk goes on past them.
    static void OffsetItems(CDivLine* line, const Vector2<float>& offset);
    // Offsets the chain so that its total offset becomes the target.
    static void Translate(CDivLine* line, const Vector2<float>& target);
    // Draws the visible items of every line of the chain.
    static void DrawItems(CDivLine* line);
    // Aligns each line of the chain horizontally in its free width and moves
    // its items down by dy.
    static void Align(CDivLine* line, int hAlign, float dy);

    float GetWidthLimit() const { return m_widthLimit; }
    float GetLineDescent() const { return m_lineDescent; }
    float GetUsedWidth() const { return m_usedWidth; }
    float GetHeight() const { return m_height; }
    const Vector4<float>& GetOwnBounds() const { return m_bounds; }
    const Vector2<float>& GetOrigin() const { return m_origin; }
    const Vector2<float>& GetOffset() const { return m_offset; }
    const Vector2<float>& GetPen() const { return m_pen; }
    CDivLine* GetNext() const { return m_next.Get(); }
    CDivLine* GetPrevious() const { return m_previous.Get(); }
    const std::vector<CRefPtr<CDiv>>& GetItems() const { return m_items; }
    ~CDivLine() override { Drop(); }
    // Lets go of the items and the rest of the chain.
    void Drop();

private:
    CDivLine() = default;
    // Makes a line at the bottom of this one and sets it as the next.
    CDivLine* Break();

    float m_widthLimit = 0.0f;
    float m_lineDescent = 0.0f;
    float m_usedWidth = 0.0f;
    float m_height = 0.0f;
    Vector4<float> m_bounds;
    Vector2<float> m_origin;
    Vector2<float> m_offset;
    Vector2<float> m_pen;
    bool m_endsLine = true;
    CWeakPtr<CDivLine> m_previous;
    CRefPtr<CDivLine> m_next;
    std::vector<CRefPtr<CDiv>> m_items;
};
