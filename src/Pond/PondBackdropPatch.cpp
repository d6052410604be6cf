// A part of the kept picture's overlay laid live: while only a small part of
// the overlay changes (the frog breathing), the picture keeps the one it took
// in, that part is laid live over it on what lies under it, and goes into
// the picture once it holds still; see PondBackdrop.h.
#include "Pond/PondBackdrop.h"

#include "Graphics/Graphics.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/PixelRects.h"
#include "Pond/TexelQuads.h"

using namespace pixelrects;

bool CPondBackdrop::FollowOverlay(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const Vector2<float>& at,
                                  float unitsPerPixel)
{
    // An overlay that changes in a small part only (the frog's body swelling
    // with a breath, a toe lifted) leaves the picture holding the one it
    // kept: the part where they differ is laid live over it each frame, on
    // what m_under keeps of the picture there, until the overlay holds still
    // again and goes into that part. Anything else lets the overlay out.
    if (!HoldsOverlay() ||
        (m_overlay.IsKept() && IsEmpty(m_patch) && CDrawRecording::Same(m_overlay.GetValues(), m_drawn.overlay)))
        return true;
    const bool settled = m_overlay.IsKept();
    if (!GrowPatch(m_patch))
    {
        m_patch = Vector4<int>(0, 0, 0, 0);
        m_overlay.SetKept(false);
        return true;
    }
    m_overlay.SetKept(true);
    // Into the picture where it lies now, before its layer moves.
    const bool ownMove = CBackdropKey::Apart({at}, {m_drawn.offsets.back()}, unitsPerPixel);
    return IsEmpty(m_patch) || !(settled || ownMove) || FoldPatch(layers, count);
}

bool CPondBackdrop::HoldsOverlay() const
{
    const Vector4<int>& port = CView::Current().GetViewport();
    return Intact() && m_pixels.GetSize() == Vector2<int>(port.z, port.w) &&
           m_under.IsValid() && m_drawn.KeepsOverlay() && !m_drawn.offsets.empty();
}

bool CPondBackdrop::GrowPatch(Vector4<int>& patch) const
{
    Vector4<float> box;
    if (!m_overlay.IsRepeatable() || !CDrawRecording::Difference(m_drawn.overlay, m_drawn.overlayPieces,
                                                                m_overlay.GetValues(), m_overlay.GetPieces(), box))
        return false;
    if (box.x <= box.z)
    {
        // Where the picture shows the layer.
        const Vector2<float>& at = m_drawn.offsets.back();
        Vector4<int> part;
        if (!m_pixels.PictureArea(Vector4<float>(box.x + at.x, box.y + at.y, box.z + at.x, box.w + at.y), part))
            return false;
        part = Intersect(part, m_pixels.Inner());
        if (IsEmpty(patch))
            patch = part;
        else if (!IsEmpty(part))
            patch = Unite(patch, part);
    }
    if (IsEmpty(patch))
        return true;
    // Laid live, a part costs what the overlay does there, and laying what
    // lies under it as much again as a quarter: worth it up to about two
    // thirds of what the overlay covers.
    const Vector4<int> under = m_under.Cover();
    return Intersect(patch, under) == patch &&
           3 * static_cast<int64_t>(patch.z) * patch.w <= 2 * static_cast<int64_t>(under.z) * under.w;
}

bool CPondBackdrop::FoldPatch(const std::vector<CRefPtr<CLayer>>& layers, size_t count)
{
    CLayer& layer = *layers[count - 1];
    const Vector2<float> held = layer.GetOffset();
    layer.HoldOffset(m_drawn.offsets.back());
    m_areas.assign(1, m_patch);
    const bool done = Render(layers, count, &m_areas, kFirstReplacesOverlay);
    layer.HoldOffset(held);
    if (!done)
        return false;
    m_folded = m_patch;
    m_patch = Vector4<int>(0, 0, 0, 0);
    m_drawn.overlay = m_overlay.GetValues();
    m_drawn.overlayPieces = m_overlay.GetPieces();
    return true;
}

void CPondBackdrop::DrawPatch(CLayer& layer)
{
    const Vector4<int>& port = CView::Current().GetViewport();
    CGraphics* graphics = CGraphics::Get();
    graphics->ScissorScreen(Vector4<int>(port.x + m_patch.x, port.y + m_patch.y, m_patch.z, m_patch.w));
    if (m_under.PutBack(m_patch, m_pixels))
    {
        if (texelquads::PlainModelView())
            layer.DrawOverlayWithin(m_pixels.ViewBox(m_patch));
        else
            layer.DrawOverlay();
    }
    graphics->EndScissor();
}
