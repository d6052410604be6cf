// The pond's kept backdrop drawn again when what it shows changed: whole, a
// slice a frame, or only where layers moved or the overlay went in or came
// out; see PondBackdrop.h.
#include "Pond/PondBackdrop.h"

#include "Graphics/QuadList.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/PixelRects.h"

#include <algorithm>

using namespace pixelrects;

CPondBackdrop::Step CPondBackdrop::Redraw(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                                          CBackdropKey& key, bool moving, bool overlayLive, float unitsPerPixel)
{
    // Moving on every frame (a leaf pulled by the frog's spring), the
    // picture would be drawn twice a frame: the layers are drawn as they
    // are until they hold still again. A slow drift (the wind) never
    // moves a pixel in one frame, and is drawn again as it gets on.
    if (moving && m_lastFrame != kShown)
    {
        m_valid = false;
        m_patch = Vector4<int>(0, 0, 0, 0);
        m_lastFrame = kLive;
        m_overlay.SetKept(false);
        return kStepLive;
    }
    Plan plan = PlanRedraw(layers, key, overlayLive, unitsPerPixel);
    // Slices left from the last frames are drawn from the next frame on.
    // Only the half a picture taking the overlay in leaves for later
    // holds an overlay laid nowhere meanwhile: any other way here draws
    // such a half now, or lays the overlay live again.
    m_slices.Replace(plan.next, plan.halved);
    // The whole picture drawn again takes the overlay as it is now.
    if (!plan.inAreas && !IsEmpty(m_patch))
    {
        key.overlay = m_overlay.GetValues();
        key.overlayPieces = m_overlay.GetPieces();
        m_patch = Vector4<int>(0, 0, 0, 0);
    }
    // Nothing now when every slice waits for the overlay to settle.
    const bool nothing = plan.inAreas && m_areas.empty();
    if (!nothing && !Render(layers, count, plan.inAreas ? &m_areas : nullptr, plan.first))
        return kStepLost;
    if (plan.halved)
    {
        // Kept in the upper half only: the layer lays it live below.
        const Vector4<int>& port = CView::Current().GetViewport();
        const Vector4<int> lower = m_pixels.LowerHalf();
        m_overlayClip = Vector4<int>(port.x + lower.x, port.y + lower.y, lower.z, lower.w);
        m_overlay.SetKept(false);
    }
    m_drawn = key;
    m_valid = true;
    m_lastFrame = nothing ? kShown : kRendered;
    return kStepShow;
}

CPondBackdrop::Plan CPondBackdrop::PlanRedraw(const std::vector<CRefPtr<CLayer>>& layers, const CBackdropKey& key,
                                              bool overlayLive, float unitsPerPixel)
{
    // Only layers moved: drawn again where they moved, or, when that is
    // most of the picture (the leaf, whose overlay reaches anywhere), a
    // slice of the picture a frame: a slice a frame or two behind by a
    // pixel is not seen.
    const bool intact = Intact();
    const bool onlyMoved = intact && key.exact == m_drawn.exact && CDrawRecording::Same(key.overlay, m_drawn.overlay);
    // The overlay is laid into the picture once it has held still, or
    // has changed and is laid live from now on, and nothing else
    // changed but where layers are (the pads bob all the time): only
    // where that overlay lies, and where they moved, is the picture drawn
    // again; when it lies over most of it and nothing moved, half the
    // picture now, the other half in the next frame, the overlay laid
    // live there meanwhile.
    const bool overlayTurns = intact && key.OverlayTurns(m_drawn);
    const bool overlaySettles = overlayTurns && m_overlay.IsKept() && !m_slices.HasPending() &&
                                !CBackdropKey::Apart(key.offsets, m_drawn.offsets, unitsPerPixel);
    Vector4<int> overlayArea(0, 0, 0, 0);
    const bool overlayAreaSmall = overlayTurns && SmallOverlayArea(key, overlayArea);
    Plan plan;
    if (onlyMoved && MovedAreas(layers, m_drawn.offsets, key.offsets, unitsPerPixel, m_areas))
        PlanMoved(overlayLive, plan);
    else if (overlayAreaSmall)
        PlanOverlayTurn(layers, key, overlayArea, unitsPerPixel, plan);
    else if (onlyMoved)
        PlanWholeAgain(key, overlayLive, plan);
    else if (overlaySettles)
        PlanHalves(plan);
    return plan;
}

void CPondBackdrop::PlanMoved(bool overlayLive, Plan& plan)
{
    // With the next slice still to come, as that frame would have; while
    // the overlay is laid live, they wait with the slices.
    const std::vector<Vector4<int>>& pending = m_slices.GetPending();
    if (overlayLive && !m_slices.HoldOverlay())
    {
        plan.next = pending;
        plan.next.insert(plan.next.end(), m_areas.begin(), m_areas.end());
        m_areas.clear();
    }
    else if (!pending.empty())
    {
        m_areas.push_back(pending.front());
        plan.next.assign(pending.begin() + 1, pending.end());
    }
    plan.inAreas = true;
}

void CPondBackdrop::PlanOverlayTurn(const std::vector<CRefPtr<CLayer>>& layers, const CBackdropKey& key,
                                    const Vector4<int>& overlayArea, float unitsPerPixel, Plan& plan)
{
    // Where the overlay lies, now, and where other layers moved; slices
    // still to come follow as they would have, drawn as the picture now
    // is. When its own layer moved, the rest of the picture follows a
    // slice a frame.
    m_areas.assign(1, overlayArea);
    plan.inAreas = true;
    std::vector<Vector2<float>> others = key.offsets;
    others.back() = m_drawn.offsets.back();
    std::vector<Vector4<int>> moved;
    const bool ownMove = CBackdropKey::Apart({key.offsets.back()}, {m_drawn.offsets.back()}, unitsPerPixel);
    if (ownMove || (CBackdropKey::Apart(others, m_drawn.offsets, unitsPerPixel) &&
                    !MovedAreas(layers, m_drawn.offsets, others, unitsPerPixel, moved)))
    {
        if (m_slices.HoldOverlay())
            m_areas.insert(m_areas.end(), m_slices.GetPending().begin(), m_slices.GetPending().end());
        WholeSlices(key, plan.next);
        return;
    }
    // What the picture holds where the overlay lies is what lies under it
    // (a part drawn afresh later, or now for a layer that moved, draws that
    // again): the overlay alone goes in, or what was under it comes back,
    // where it was kept. Where the overlay reaches beyond that (its leaf
    // drifted while it was kept) the layers are drawn afresh.
    if (m_overlay.IsKept() && !m_slices.HoldOverlay())
    {
        plan.first = kFirstTakesOverlay;
    }
    else if (!m_overlay.IsKept() && m_under.IsValid() && Overlap(m_under.GetArea(), overlayArea))
    {
        plan.first = kFirstGivesOverlayBack;
        m_areas.assign(1, m_under.GetArea());
        Subtract(overlayArea, m_under.GetArea(), m_areas);
    }
    m_areas.insert(m_areas.end(), moved.begin(), moved.end());
    plan.next = m_slices.GetPending();
}

void CPondBackdrop::PlanWholeAgain(const CBackdropKey& key, bool overlayLive, Plan& plan)
{
    // The whole picture again, a slice a frame. What was still to come is
    // drawn again by the new slices, but a half that has yet to take the
    // overlay goes now: it must not wait behind slices without it.
    m_areas.clear();
    if (m_slices.HoldOverlay())
        m_areas = m_slices.GetPending();
    WholeSlices(key, plan.next);
    if (!overlayLive || !m_areas.empty())
    {
        m_areas.push_back(plan.next.front());
        plan.next.erase(plan.next.begin());
    }
    plan.inAreas = true;
}

void CPondBackdrop::PlanHalves(Plan& plan)
{
    m_areas.assign(1, m_pixels.UpperHalf());
    plan.next.assign(1, m_pixels.LowerHalf());
    plan.inAreas = true;
    plan.halved = true;
}

bool CPondBackdrop::SmallOverlayArea(const CBackdropKey& key, Vector4<int>& area) const
{
    Vector4<float> e;
    if (!m_overlay.GetKeptExtent(e))
        return false;
    // Where the picture holds it, or will: its layer may have moved.
    const Vector2<float>& was = m_drawn.offsets.back();
    const Vector2<float>& now = key.offsets.back();
    const Vector2<int>& size = m_pixels.GetSize();
    return m_pixels.PictureArea(Vector4<float>(e.x + std::min(was.x, now.x), e.y + std::min(was.y, now.y),
                                               e.z + std::max(was.x, now.x), e.w + std::max(was.y, now.y)),
                                area) &&
           2 * static_cast<int64_t>(area.z) * area.w <= static_cast<int64_t>(size.x) * size.y;
}

void CPondBackdrop::WholeSlices(const CBackdropKey& key, std::vector<Vector4<int>>& slices) const
{
    Vector4<int> costly;
    const bool known = CostlyArea(key.offsets.back(), costly);
    CBackdropSlices::Around(m_pixels.Whole(), known ? &costly : nullptr, m_pixels.GetSize().y, slices);
}

bool CPondBackdrop::MovedAreas(const std::vector<CRefPtr<CLayer>>& layers, const std::vector<Vector2<float>>& was,
                               const std::vector<Vector2<float>>& now, float unitsPerPixel,
                               std::vector<Vector4<int>>& areas) const
{
    areas.clear();
    if (was.size() != now.size())
        return false;
    const Vector4<float> v = CView::Current().GetView();
    if (v.z == 0.0f || v.w == 0.0f)
        return false;
    const Vector2<int>& size = m_pixels.GetSize();
    int64_t covered = 0;
    for (size_t i = 0; i < now.size(); ++i)
    {
        if (!CBackdropKey::Apart({was[i]}, {now[i]}, unitsPerPixel))
            continue;
        const CLayer& layer = *layers[i];
        // What lies over a layer may reach beyond its quads (the frog's
        // shadow over the leaf): such a layer draws the whole picture.
        if (layer.HasOverlay())
            return false;
        // Where the layer was and is, in view units (left, top, right,
        // bottom); starts inverted.
        Vector4<float> box(v.x + v.z, v.y + v.w, v.x, v.y);
        const CQuadList& quads = layer.GetQuads();
        for (const Vector2<float>& offset : {was[i], now[i]})
            for (const Vector3<float>& corner : quads.GetPositions())
            {
                const Vector3<float> placed = quads.Placed(corner);
                const float px = placed.x + offset.x, py = placed.y + offset.y;
                box = Vector4<float>(std::min(box.x, px), std::min(box.y, py), std::max(box.z, px), std::max(box.w, py));
            }
        Vector4<int> area;
        if (!m_pixels.PictureArea(box, area))
            return false;
        if (IsEmpty(area))
            continue; // off the picture at both places
        areas.push_back(area);
        covered += static_cast<int64_t>(area.z) * area.w;
    }
    // Parts as large as half the picture together cost about what the whole
    // does, each part drawing every layer.
    return !areas.empty() && covered * 2 <= static_cast<int64_t>(size.x) * size.y;
}
