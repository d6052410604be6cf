// The overlay over the pond's kept picture, recorded each frame; see
// BackdropOverlay.h.
#include "Pond/BackdropOverlay.h"

#include "Pond/Layer.h"

namespace
{
// Frames an overlay must stay the same before the picture takes it in: one
// that changes now and then (a mark fading, the frog's breath) would
// otherwise have the whole picture drawn again twice for every change.
constexpr int kOverlaySettleFrames = 8;
} // namespace

void CBackdropOverlay::Record(CLayer& layer)
{
    m_kept = false;
    m_costlyKnown = false;
    if (!layer.HasOverlay())
    {
        m_still = 0;
        m_repeatable = false;
        m_values.clear();
        m_pieces.clear();
        return;
    }
    // Recorded where the layer would stand unmoved: the overlay moves with its
    // layer, and the picture follows that by its own rule.
    const Vector2<float> offset = layer.GetOffset();
    CDrawRecording recording;
    layer.HoldOffset(Vector2<float>(0.0f, 0.0f));
    layer.DrawOverlay();
    layer.HoldOffset(offset);
    m_costlyKnown = layer.GetCostlyOverlayPart(m_costly);
    const bool same = m_repeatable && recording.SameAs(m_values);
    m_still = same ? m_still + 1 : 0;
    m_repeatable = !recording.IsUnrepeatable();
    m_values = recording.GetValues();
    Vector4<float> extent;
    if (recording.GetExtent(extent))
        m_pieces = recording.GetPieces();
    else
        m_pieces.clear();
    m_kept = m_still >= kOverlaySettleFrames;
    // Kept, it is the one the picture holds, or will hold once drawn: where
    // it lies is what a change of it draws again.
    if (m_kept)
        m_keptBounded = recording.GetExtent(m_keptExtent);
}

bool CBackdropOverlay::GetCostlyBox(const Vector2<float>& at, Vector4<float>& box) const
{
    if (!m_kept || !m_costlyKnown)
        return false;
    box = Vector4<float>(m_costly.x + at.x, m_costly.y + at.y, m_costly.z + at.x, m_costly.w + at.y);
    return true;
}

bool CBackdropOverlay::GetKeptExtent(Vector4<float>& extent) const
{
    if (!m_keptBounded)
        return false;
    extent = m_keptExtent;
    return true;
}
