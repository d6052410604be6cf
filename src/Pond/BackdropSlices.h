// CBackdropSlices: the parts of the pond's kept picture still to be drawn
// again, one a frame. A picture drawn again whole for a move is drawn a
// slice a frame (a whole one in one frame would make that frame take as long
// as two or three), the costly part of the overlay alone in the first; the
// slices wait, a while at most, while the overlay is laid live.
#pragma once

#include "Core/Vector.h"

#include <vector>

class CBackdropSlices
{
public:
    // A part of a picture `height` pixels high as slices to draw again one a
    // frame, in order: the costly part of the overlay (in the picture's
    // pixels) alone first when given and within it, so no other slice draws
    // it; the rest in bands a third of the picture high.
    static void Around(const Vector4<int>& area, const Vector4<int>* costly, int height,
                       std::vector<Vector4<int>>& slices);

    const std::vector<Vector4<int>>& GetPending() const { return m_pending; }
    bool HasPending() const { return !m_pending.empty(); }
    // Whether the slices hold an overlay that is not laid live meanwhile (the
    // lower half of one being taken in).
    bool HoldOverlay() const { return m_holdOverlay; }
    // The slices from the next frame on, in place of those pending.
    void Replace(std::vector<Vector4<int>>& next, bool holdOverlay);
    void Clear();

    // Whether the next slice waits this frame, the overlay being laid live
    // (`overlayLive`): a frame that lays it costs about as much as one that
    // draws a slice. Counts the frames it waited.
    bool Wait(bool overlayLive);
    // Takes the next slice to draw. A slice laid out while the overlay was
    // laid live may hold the costly part of the overlay kept since
    // (`costly`, when known): that part alone first. Not a half that has yet
    // to take the overlay in: laid nowhere else, it goes whole now.
    Vector4<int> TakeNext(const Vector4<int>* costly, int height);

private:
    std::vector<Vector4<int>> m_pending;
    bool m_holdOverlay = false;
    // How many frames in a row the slices waited for a live overlay.
    int m_deferred = 0;
};
