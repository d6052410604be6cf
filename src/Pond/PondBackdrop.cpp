// The pond's kept backdrop: the leading still layers in one render target.
// What each frame decides; drawing the picture again is in
// PondBackdropRedraw.cpp, drawing into it in PondBackdropRender.cpp, a part
// of its overlay laid live in PondBackdropPatch.cpp.
#include "Pond/PondBackdrop.h"

#include "Graphics/Border.h"
#include "Graphics/Graphics.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/OffsetHolds.h"
#include "Pond/PixelRects.h"

#include <algorithm>
#include <cmath>

using namespace pixelrects;

namespace
{
// Fewer than two layers gain nothing: the kept picture costs one.
constexpr size_t kLeastKept = 2;
// Frames drawn live when the pond shows again after its picture was let go
// (under a page turn, a blur, into a screen picture). The GL frees a picture
// deleted while its last frame still refers to it only once later drawing
// has moved on: made in the first frame back, the kept picture would share
// the memory of the page turn's pictures just given back.
constexpr int kHoldOffFrames = 2;
} // namespace

CPondBackdrop::CPondBackdrop()
{
    // A picture of the whole screen about to cover the pond: the kept
    // picture goes back before that one is made.
    CTexture::AddCoverListener(this, [](void* owner) { static_cast<CPondBackdrop*>(owner)->Release(); });
}

CPondBackdrop::~CPondBackdrop()
{
    CTexture::RemoveCoverListener(this);
    Release();
}

void CPondBackdrop::Release()
{
    // The target is the backdrop's own, never in the texture set: its GL
    // objects go with it.
    if (m_texture)
    {
        m_texture->ReleaseGL();
        m_holdOff = kHoldOffFrames;
    }
    m_texture.Reset();
    m_show.Release();
    m_valid = false;
    m_lastFrame = kLive;
    m_overlay.SetKept(false);
    m_slices.Clear();
    m_under.Release();
    m_patch = Vector4<int>(0, 0, 0, 0);
}

size_t CPondBackdrop::CountKept(const std::vector<CRefPtr<CLayer>>& layers)
{
    size_t count = 0;
    for (const CRefPtr<CLayer>& layer : layers)
    {
        if (!layer || layer->IsRegistered() || !layer->PrepareKeptPicture())
            break;
        ++count;
    }
    if (count < kLeastKept)
        return 0;
    // The first must hide whatever lies behind the pond, as the picture will.
    return layers[0]->CoversViewOpaquely() ? count : 0;
}

bool CPondBackdrop::DrawsToScreen()
{
    // A page turn or a screen turn draws the pond into a picture of its own:
    // drawn live there, so the kept picture is never drawn into itself.
    const CView& view = CView::Current();
    return CGraphics::Get()->DrawsToScreen() && view.GetType() == CView::kOrtho &&
           view.GetViewport().z > 0 && view.GetViewport().w > 0 && view.GetView().z != 0.0f &&
           view.GetView().w != 0.0f;
}

int CPondBackdrop::HiddenInset()
{
    // Only where the border's band lies: around the default view, drawn
    // after the pond over the screen.
    const CBorder* border = CBorder::Exists();
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector4<int>& framed = CView::Default().GetViewport();
    if (!border || port.x != framed.x || port.y != framed.y || port.z != framed.z || port.w != framed.w)
        return 0;
    const int inset = border->GetOpaqueInset();
    return 2 * inset < std::min(port.z, port.w) ? inset : 0;
}

size_t CPondBackdrop::Draw(const std::vector<CRefPtr<CLayer>>& layers)
{
    m_overlayClip = Vector4<int>(0, 0, 0, 0);
    m_rendered = CBackdropShow::kNoneRendered;
    const size_t count = CountKept(layers);
    if (count == 0 || !DrawsToScreen())
    {
        // Drawn into a page turn's or a blur's picture, the pond is about to
        // be hidden under it: the kept picture's memory goes back first.
        Release();
        m_overlay.Unsettle();
        return 0;
    }
    if (m_holdOff > 0)
    {
        --m_holdOff;
        return 0;
    }
    const CView& view = CView::Current();
    const float unitsPerPixel = std::fabs(view.GetView().z) / static_cast<float>(view.GetViewport().z);
    const COffsetHolds holds(layers, count, m_valid ? &m_drawn.offsets : nullptr,
                             CBackdropKey::kStalePixels * unitsPerPixel);
    m_overlay.Record(*layers[count - 1]);
    // A picture drawn without its rim is drawn again whole when the rim it
    // left out changes.
    m_pixels.SetInset(HiddenInset());
    m_folded = Vector4<int>(0, 0, 0, 0);
    if (!FollowOverlay(layers, count, holds.Now().back(), unitsPerPixel))
    {
        Release();
        return 0;
    }
    CBackdropKey key = MakeKey(layers, count, holds.Now());
    const bool moving = key.Moved(m_previous, unitsPerPixel);
    m_previous = key;
    // Laid live this frame, the overlay already costs a frame as much again:
    // slices of a move wait for it to settle, a while at most.
    const bool overlayLive = layers[count - 1]->HasOverlay() && !m_overlay.IsKept();
    switch (DrawPicture(layers, count, key, moving, overlayLive, unitsPerPixel))
    {
    case kStepLive:
        return 0;
    case kStepLost:
        Release();
        return 0;
    case kStepShow:
        break;
    }
    m_show.Show(m_pixels, m_rendered, m_areas, m_folded);
    if (!IsEmpty(m_patch))
        DrawPatch(*layers[count - 1]);
    return count;
}

CBackdropKey CPondBackdrop::MakeKey(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                                    const std::vector<Vector2<float>>& places) const
{
    CBackdropKey key = CBackdropKey::Make(layers, count);
    key.exact.push_back(static_cast<float>(m_pixels.GetInset()));
    key.places = places;
    key.exact.push_back(m_overlay.IsKept() ? 1.0f : 0.0f);
    // The overlay the picture holds: while a part of it is laid live, the
    // one it took in.
    if (!IsEmpty(m_patch))
    {
        key.overlay = m_drawn.overlay;
        key.overlayPieces = m_drawn.overlayPieces;
    }
    else if (m_overlay.IsKept())
    {
        key.overlay = m_overlay.GetValues();
        key.overlayPieces = m_overlay.GetPieces();
    }
    return key;
}

bool CPondBackdrop::Shows(const CBackdropKey& key, float unitsPerPixel) const
{
    return Intact() && key.Near(m_drawn, unitsPerPixel);
}

CPondBackdrop::Step CPondBackdrop::DrawPicture(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                                               CBackdropKey& key, bool moving, bool overlayLive,
                                               float unitsPerPixel)
{
    if (!Shows(key, unitsPerPixel))
        return Redraw(layers, count, key, moving, overlayLive, unitsPerPixel);
    if (m_slices.Wait(overlayLive))
    {
        m_lastFrame = kShown;
        return kStepShow;
    }
    if (m_slices.HasPending())
        return DrawNextSlice(layers, count, key) ? kStepShow : kStepLost;
    m_lastFrame = kShown;
    return kStepShow;
}

bool CPondBackdrop::DrawNextSlice(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const CBackdropKey& key)
{
    Vector4<int> costly;
    const bool known = CostlyArea(key.offsets.back(), costly);
    m_areas.assign(1, m_slices.TakeNext(known ? &costly : nullptr, m_pixels.GetSize().y));
    if (!Render(layers, count, &m_areas))
        return false;
    m_lastFrame = kRendered;
    return true;
}

bool CPondBackdrop::CostlyArea(const Vector2<float>& at, Vector4<int>& area) const
{
    Vector4<float> box;
    return m_overlay.GetCostlyBox(at, box) && m_pixels.PictureArea(box, area);
}
