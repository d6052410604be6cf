// Rectangles of a picture's or the screen's pixels (x, y from the bottom,
// width, height), as the pond's kept backdrop cuts its picture up: what two
// share, what holds both, what is left of one outside another.
#pragma once

#include "Core/Vector.h"

#include <algorithm>
#include <vector>

namespace pixelrects
{
// A rectangle with `by` pixels taken off every side: the part of the picture
// the border's band leaves in sight.
inline Vector4<int> Inset(const Vector4<int>& r, int by)
{
    return Vector4<int>(r.x + by, r.y + by, r.z - 2 * by, r.w - 2 * by);
}

// The part two rectangles share; no wider or taller than 0 when they share
// no pixel.
inline Vector4<int> Intersect(const Vector4<int>& a, const Vector4<int>& b)
{
    const int left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const int right = std::min(a.x + a.z, b.x + b.z), top = std::min(a.y + a.w, b.y + b.w);
    return Vector4<int>(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

inline bool IsEmpty(const Vector4<int>& r)
{
    return r.z <= 0 || r.w <= 0;
}

// Whether two rectangles share a pixel.
inline bool Overlap(const Vector4<int>& a, const Vector4<int>& b)
{
    return !IsEmpty(Intersect(a, b));
}

// The smallest rectangle holding both.
inline Vector4<int> Unite(const Vector4<int>& a, const Vector4<int>& b)
{
    const int left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const int right = std::max(a.x + a.z, b.x + b.z), top = std::max(a.y + a.w, b.y + b.w);
    return Vector4<int>(left, bottom, right - left, top - bottom);
}

// Appends to `out` the parts of rectangle `a` outside rectangle `b`: the
// bands below and above b, then the pieces left and right of it.
inline void Subtract(const Vector4<int>& a, const Vector4<int>& b, std::vector<Vector4<int>>& out)
{
    const Vector4<int> c = Intersect(a, b);
    if (IsEmpty(c))
    {
        out.push_back(a);
        return;
    }
    if (c.y > a.y)
        out.emplace_back(a.x, a.y, a.z, c.y - a.y);
    if (c.y + c.w < a.y + a.w)
        out.emplace_back(a.x, c.y + c.w, a.z, a.y + a.w - (c.y + c.w));
    if (c.x > a.x)
        out.emplace_back(a.x, c.y, c.x - a.x, c.w);
    if (c.x + c.z < a.x + a.z)
        out.emplace_back(c.x + c.z, c.y, a.x + a.z - (c.x + c.z), c.w);
}
} // namespace pixelrects
