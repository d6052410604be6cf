// The slices of the pond's kept picture still to be drawn again; see
// BackdropSlices.h.
#include "Pond/BackdropSlices.h"

#include "Pond/PixelRects.h"

#include <algorithm>

using namespace pixelrects;

namespace
{
// A picture drawn again whole is drawn in this many bands.
constexpr int kSlices = 3;
// Frames a slice, or a part where a layer moved, may wait while the overlay
// is laid live: a frame that lays it costs about as much as one that draws
// a slice, and the frog's breath keeps it live for some 15 to 45 frames at
// a time.
constexpr int kMostDeferred = 40;
} // namespace

void CBackdropSlices::Around(const Vector4<int>& area, const Vector4<int>* costly, int height,
                             std::vector<Vector4<int>>& slices)
{
    slices.clear();
    const int x0 = area.x, x1 = area.x + area.z, y0 = area.y, y1 = area.y + area.w;
    const int band = std::max(1, (height + kSlices - 1) / kSlices);
    // Bands as wide as the area from `top` down to `bottom`, topmost first.
    const auto bands = [&](int bottom, int top) {
        for (int y = top; y > bottom; y -= band)
            slices.emplace_back(x0, std::max(bottom, y - band), area.z, y - std::max(bottom, y - band));
    };
    const Vector4<int> c = costly ? Intersect(area, *costly) : Vector4<int>(0, 0, 0, 0);
    if (IsEmpty(c))
    {
        bands(y0, y1);
        return;
    }
    const int left = c.x, right = c.x + c.z, bottom = c.y, top = c.y + c.w;
    // The costly part alone, then what lies beside it, above and below: no
    // other slice reaches it, so none draws it again.
    slices.push_back(c);
    if (left > x0)
        slices.emplace_back(x0, bottom, left - x0, top - bottom);
    if (right < x1)
        slices.emplace_back(right, bottom, x1 - right, top - bottom);
    bands(top, y1);
    bands(y0, bottom);
}

void CBackdropSlices::Replace(std::vector<Vector4<int>>& next, bool holdOverlay)
{
    m_holdOverlay = holdOverlay;
    m_pending.swap(next);
}

void CBackdropSlices::Clear()
{
    m_pending.clear();
    m_holdOverlay = false;
    m_deferred = 0;
}

bool CBackdropSlices::Wait(bool overlayLive)
{
    if (m_pending.empty() || m_holdOverlay || !overlayLive || m_deferred >= kMostDeferred)
        return false;
    ++m_deferred;
    return true;
}

Vector4<int> CBackdropSlices::TakeNext(const Vector4<int>* costly, int height)
{
    m_deferred = 0;
    std::vector<Vector4<int>> pieces;
    if (!m_holdOverlay && costly && Overlap(*costly, m_pending.front()))
        Around(m_pending.front(), costly, height, pieces);
    if (pieces.size() > 1)
    {
        m_pending.erase(m_pending.begin());
        m_pending.insert(m_pending.begin(), pieces.begin(), pieces.end());
    }
    const Vector4<int> next = m_pending.front();
    m_pending.erase(m_pending.begin());
    if (m_pending.empty())
        m_holdOverlay = false;
    return next;
}
