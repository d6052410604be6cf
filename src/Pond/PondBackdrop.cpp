// The pond's kept backdrop: the leading still layers in one render target.
#include "Pond/PondBackdrop.h"

#include "Core/Rule.h"
#include "Core/ScreenTrail.h"
#include "Graphics/Border.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/RenderScope.h"
#include "Graphics/ScreenPatch.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureBinding.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
CRule<Vector4<float>> s_clearColour("ui/clearcolour");

// A rectangle (x, y, width, height) with `by` pixels taken off every side:
// the part of the picture the border's band leaves in sight.
Vector4<int> Inset(const Vector4<int>& r, int by)
{
    return Vector4<int>(r.x + by, r.y + by, r.z - 2 * by, r.w - 2 * by);
}

// Fewer than two layers gain nothing: the kept picture costs one.
constexpr size_t kLeastKept = 2;
// How far a kept layer may drift from where the picture shows it before the
// picture is drawn again. A pad bobbing in the wind a pixel behind is not
// seen; drawing the whole picture again for every half pixel of its bob cost
// a third of the frames the price of every layer in it.
constexpr float kStalePixels = 1.0f;
// Frames an overlay must stay the same before the picture takes it in: one
// that changes now and then (a mark fading, the frog's breath) would
// otherwise have the whole picture drawn again twice for every change.
constexpr int kOverlaySettleFrames = 8;
// Frames drawn live when the pond shows again after its picture was let go
// (under a page turn, a blur, into a screen picture). The GL frees a picture
// deleted while its last frame still refers to it only once later drawing
// has moved on: made in the first frame back, the kept picture would share
// the memory of the page turn's pictures just given back.
constexpr int kHoldOffFrames = 2;
// A picture drawn again whole for a move is drawn a slice a frame: a whole
// one in one frame would make that frame take as long as two or three.
constexpr int kSlices = 3;
// Frames a slice, or a part where a layer moved, may wait while the overlay
// is laid live: a frame that lays it costs about as much as one that draws
// a slice, and the frog's breath keeps it live for some 15 to 45 frames at
// a time.
constexpr int kMostDeferred = 40;
// How far beyond an overlay taken in m_under keeps what the picture holds,
// in parts of the picture's width: a part of it laid live later (a lifted
// toe's shadow) may reach out there.
constexpr int kUnderMarginParts = 48;

// The part two rectangles (x, y, width, height) share; no wider or taller
// than 0 when they share no pixel.
Vector4<int> Intersect(const Vector4<int>& a, const Vector4<int>& b)
{
    const int left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const int right = std::min(a.x + a.z, b.x + b.z), top = std::min(a.y + a.w, b.y + b.w);
    return Vector4<int>(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

bool IsEmpty(const Vector4<int>& r)
{
    return r.z <= 0 || r.w <= 0;
}

// Whether two rectangles share a pixel.
bool Overlap(const Vector4<int>& a, const Vector4<int>& b)
{
    return !IsEmpty(Intersect(a, b));
}

// Whether drawing starts from the identity modelview: the layers then draw
// straight in the view's units.
bool PlainModelView()
{
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return std::equal(std::begin(modelView), std::end(modelView), std::begin(identity));
}

// Texture coordinates of rectangle `part` within rectangle `within`, for a
// quad from its top left to its bottom right: rows run bottom up, as the
// screen's, while the view's y grows down it.
Vector4<float> PartUVs(const Vector4<int>& part, const Vector4<int>& within)
{
    const float width = static_cast<float>(within.z), height = static_cast<float>(within.w);
    const float u0 = static_cast<float>(part.x - within.x) / width;
    const float u1 = static_cast<float>(part.x + part.z - within.x) / width;
    const float t0 = static_cast<float>(part.y - within.y) / height;
    const float t1 = static_cast<float>(part.y + part.w - within.y) / height;
    return Vector4<float>(u0, t1, u1, t0);
}

// The smallest rectangle holding both.
Vector4<int> Unite(const Vector4<int>& a, const Vector4<int>& b)
{
    const int left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const int right = std::max(a.x + a.z, b.x + b.z), top = std::max(a.y + a.w, b.y + b.w);
    return Vector4<int>(left, bottom, right - left, top - bottom);
}

// One quad that lays `picture` texel for pixel (the nearest texel is the
// pixel itself, and costs a software rasteriser the least), opaque and
// untinted: its texels replace the pixels, which a software rasteriser does
// cheaper than a modulation. Its rows run bottom up, as the screen's.
CQuadList OpaqueQuad(CTexture* picture)
{
    CRefPtr<CMaterial> material = CMaterial::Create();
    material->SetTexture(0, picture);
    material->SetFilter(0, 1);
    material->SetEnvMode(0, GL_REPLACE);
    material->SetBlend(GL_ONE, GL_ZERO);
    material->SetDepthTest(false);
    material->SetDepthSet(false);
    return CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), material.Get(),
                     Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f), 0.0f);
}

// Appends to `out` the parts of rectangle `a` outside rectangle `b`: the
// bands below and above b, then the pieces left and right of it.
void Subtract(const Vector4<int>& a, const Vector4<int>& b, std::vector<Vector4<int>>& out)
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

// Holds each kept layer where the kept picture shows it while the layer has
// drifted less than `limit` from there, so the picture, its overlay's
// recording and a picture drawn afresh for another layer's sake all place it
// alike; lets go when it ends.
class OffsetHolds
{
public:
    OffsetHolds(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const std::vector<Vector2<float>>* shown,
                float limit)
        : m_layers(layers), m_count(count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const Vector2<float> now = layers[i]->GetOffset();
            m_now.push_back(now);
            Vector2<float> held = now;
            if (shown && shown->size() == count)
            {
                const Vector2<float>& was = (*shown)[i];
                if (std::fabs(now.x - was.x) < limit && std::fabs(now.y - was.y) < limit)
                    held = was;
            }
            layers[i]->HoldOffset(held);
        }
    }
    ~OffsetHolds()
    {
        for (size_t i = 0; i < m_count; ++i)
            m_layers[i]->ReleaseOffset();
    }
    OffsetHolds(const OffsetHolds&) = delete;
    OffsetHolds& operator=(const OffsetHolds&) = delete;

    // Where the layers are this frame, held or not.
    const std::vector<Vector2<float>>& Now() const { return m_now; }

private:
    const std::vector<CRefPtr<CLayer>>& m_layers;
    size_t m_count;
    std::vector<Vector2<float>> m_now;
};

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

void CPondBackdrop::RecordOverlay(CLayer& layer)
{
    m_overlayKept = false;
    m_costlyKnown = false;
    if (!layer.HasOverlay())
    {
        m_overlayStill = 0;
        m_overlayRepeatable = false;
        m_overlay.clear();
        m_overlayPieces.clear();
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
    const bool same = m_overlayRepeatable && recording.SameAs(m_overlay);
    m_overlayStill = same ? m_overlayStill + 1 : 0;
    m_overlayRepeatable = !recording.IsUnrepeatable();
    m_overlay = recording.GetValues();
    Vector4<float> extent;
    if (recording.GetExtent(extent))
        m_overlayPieces = recording.GetPieces();
    else
        m_overlayPieces.clear();
    m_overlayKept = m_overlayStill >= kOverlaySettleFrames;
    // Kept, it is the one the picture holds, or will hold once drawn: where
    // it lies is what a change of it draws again.
    if (m_overlayKept)
        m_keptOverlayBounded = recording.GetExtent(m_keptOverlayExtent);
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
    CScreenTrail::Withdraw(this);
    m_quad.SetMaterial(nullptr);
    m_parts.Clear();
    m_shownValid = false;
    m_valid = false;
    m_lastFrame = kLive;
    m_overlayKept = false;
    m_pending.clear();
    m_pendingOverlay = false;
    m_deferred = 0;
    if (m_under)
        m_under->ReleaseGL();
    m_under.Reset();
    m_underQuad.SetMaterial(nullptr);
    m_underValid = false;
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

CPondBackdrop::Key CPondBackdrop::MakeKey(const std::vector<CRefPtr<CLayer>>& layers, size_t count)
{
    Key key;
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector4<float>& shown = view.GetView();
    const float places[] = {static_cast<float>(port.x), static_cast<float>(port.y), static_cast<float>(port.z),
                            static_cast<float>(port.w), shown.x, shown.y, shown.z, shown.w};
    key.exact.insert(key.exact.end(), std::begin(places), std::end(places));
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    key.exact.insert(key.exact.end(), modelView, modelView + 16);
    for (size_t i = 0; i < count; ++i)
    {
        const CLayer& layer = *layers[i];
        const CQuadList& quads = layer.GetQuads();
        const Vector4<float> rect = quads.GetQuadRect(0);
        const Vector4<float>& colour = quads.GetColour();
        const float exact[] = {rect.x, rect.y, rect.z, rect.w, quads.translation.x, quads.translation.y,
                               quads.translation.z, colour.x, colour.y, colour.z, colour.w};
        key.exact.insert(key.exact.end(), std::begin(exact), std::end(exact));
        // The material by identity: a reload or a new variant is a new one.
        const uintptr_t material = reinterpret_cast<uintptr_t>(quads.GetMaterial());
        key.exact.push_back(static_cast<float>(material & 0xffffffu));
        key.exact.push_back(static_cast<float>((material >> 24) & 0xffffffu));
        key.exact.push_back(static_cast<float>(material >> 48));
        key.offsets.push_back(layer.GetOffset());
    }
    return key;
}

bool CPondBackdrop::Apart(const std::vector<Vector2<float>>& a, const std::vector<Vector2<float>>& b,
                          float unitsPerPixel)
{
    if (a.size() != b.size())
        return true;
    const float limit = kStalePixels * unitsPerPixel;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x - b[i].x) >= limit || std::fabs(a[i].y - b[i].y) >= limit)
            return true;
    return false;
}

bool CPondBackdrop::Moved(const Key& a, const Key& b, float unitsPerPixel)
{
    return a.exact == b.exact && a.places.size() == b.places.size() && Apart(a.places, b.places, unitsPerPixel);
}

bool CPondBackdrop::Near(const Key& a, const Key& b, float unitsPerPixel)
{
    return a.exact == b.exact && CDrawRecording::Same(a.overlay, b.overlay) &&
           !Apart(a.offsets, b.offsets, unitsPerPixel);
}

size_t CPondBackdrop::Draw(const std::vector<CRefPtr<CLayer>>& layers)
{
    m_overlayClip = Vector4<int>(0, 0, 0, 0);
    m_rendered = kNoneRendered;
    const size_t count = CountKept(layers);
    if (count == 0 || !DrawsToScreen())
    {
        // Drawn into a page turn's or a blur's picture, the pond is about to
        // be hidden under it: the kept picture's memory goes back first.
        Release();
        m_overlayStill = 0;
        return 0;
    }
    if (m_holdOff > 0)
    {
        --m_holdOff;
        return 0;
    }
    const CView& view = CView::Current();
    const Vector4<float> v = view.GetView();
    const float unitsPerPixel = std::fabs(v.z) / static_cast<float>(view.GetViewport().z);
    const OffsetHolds holds(layers, count, m_valid ? &m_drawn.offsets : nullptr, kStalePixels * unitsPerPixel);
    RecordOverlay(*layers[count - 1]);
    // A picture drawn without its rim is drawn again whole when the rim it
    // left out changes.
    m_inset = HiddenInset();
    m_folded = Vector4<int>(0, 0, 0, 0);
    // An overlay that changes in a small part only (the frog's body swelling
    // with a breath, a toe lifted) leaves the picture holding the one it
    // kept: the part where they differ is laid live over it each frame, on
    // what m_under keeps of the picture there, until the overlay holds still
    // again and goes into that part. Anything else lets the overlay out.
    if (HoldsOverlay() && (!m_overlayKept || !IsEmpty(m_patch) ||
                           !CDrawRecording::Same(m_overlay, m_drawn.overlay)))
    {
        const bool settled = m_overlayKept;
        if (GrowPatch(m_patch))
        {
            m_overlayKept = true;
            // Into the picture where it lies now, before its layer moves.
            const bool ownMove = Apart({holds.Now().back()}, {m_drawn.offsets.back()}, unitsPerPixel);
            if (!IsEmpty(m_patch) && (settled || ownMove) && !FoldPatch(layers, count))
            {
                Release();
                return 0;
            }
        }
        else
        {
            m_patch = Vector4<int>(0, 0, 0, 0);
            m_overlayKept = false;
        }
    }
    const auto makeKey = [&] {
        Key made = MakeKey(layers, count);
        made.exact.push_back(static_cast<float>(m_inset));
        made.places = holds.Now();
        made.exact.push_back(m_overlayKept ? 1.0f : 0.0f);
        if (!IsEmpty(m_patch))
        {
            made.overlay = m_drawn.overlay;
            made.overlayPieces = m_drawn.overlayPieces;
        }
        else if (m_overlayKept)
        {
            made.overlay = m_overlay;
            made.overlayPieces = m_overlayPieces;
        }
        return made;
    };
    Key key = makeKey();
    const bool moving = Moved(key, m_previous, unitsPerPixel);
    m_previous = key;
    // Laid live this frame, the overlay already costs a frame as much again:
    // slices of a move wait for it to settle, a while at most.
    const bool overlayLive = layers[count - 1]->HasOverlay() && !m_overlayKept;

    if (!m_valid || !m_texture || !m_texture->IsValid() || !Near(key, m_drawn, unitsPerPixel))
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
            m_overlayKept = false;
            return 0;
        }
        // Only layers moved: drawn again where they moved, or, when that is
        // most of the picture (the leaf, whose overlay reaches anywhere), a
        // slice of the picture a frame: a slice a frame or two behind by a
        // pixel is not seen.
        const bool intact = m_valid && m_texture && m_texture->IsValid();
        const bool onlyMoved = intact && key.exact == m_drawn.exact && CDrawRecording::Same(key.overlay, m_drawn.overlay);
        // The overlay is laid into the picture once it has held still, or
        // has changed and is laid live from now on, and nothing else
        // changed but where layers are (the pads bob all the time): only
        // where that overlay lies, and where they moved, is the picture drawn
        // again; when it lies over most of it and nothing moved, half the
        // picture now, the other half in the next frame, the overlay laid
        // live there meanwhile.
        const bool overlayTurns = intact && !m_drawn.exact.empty() &&
                                  (m_drawn.exact.back() == 1.0f) != m_overlayKept &&
                                  std::equal(key.exact.begin(), key.exact.end() - 1, m_drawn.exact.begin(),
                                             m_drawn.exact.end() - 1) &&
                                  key.offsets.size() == m_drawn.offsets.size() && !key.offsets.empty();
        const bool overlaySettles = overlayTurns && m_overlayKept && m_pending.empty() &&
                                    !Apart(key.offsets, m_drawn.offsets, unitsPerPixel);
        Vector4<int> overlayArea(0, 0, 0, 0);
        bool overlayAreaSmall = false;
        if (overlayTurns && m_keptOverlayBounded)
        {
            // Where the picture holds it, or will: its layer may have moved.
            const Vector2<float>& was = m_drawn.offsets.back();
            const Vector2<float>& now = key.offsets.back();
            const Vector4<float>& e = m_keptOverlayExtent;
            overlayAreaSmall = PictureArea(Vector4<float>(e.x + std::min(was.x, now.x), e.y + std::min(was.y, now.y),
                                                          e.z + std::max(was.x, now.x), e.w + std::max(was.y, now.y)),
                                           overlayArea) &&
                               2 * static_cast<int64_t>(overlayArea.z) * overlayArea.w <=
                                   static_cast<int64_t>(m_size.x) * m_size.y;
        }
        // The whole picture again, a slice a frame, the costly part of a
        // kept overlay alone in the first.
        const auto wholeSlices = [&](std::vector<Vector4<int>>& slices) {
            Vector4<int> costly;
            const bool known = CostlyArea(key.offsets.back(), costly);
            SliceAround(Vector4<int>(0, 0, m_size.x, m_size.y), known ? &costly : nullptr, slices);
        };
        const Vector4<int> upper(0, m_size.y / 2, m_size.x, m_size.y - m_size.y / 2);
        const Vector4<int> lower(0, 0, m_size.x, m_size.y / 2);
        const std::vector<Vector4<int>>* areas = nullptr;
        std::vector<Vector4<int>> next;
        bool halved = false;
        FirstArea first = kFirstDrawn;
        if (onlyMoved && MovedAreas(layers, m_drawn.offsets, key.offsets, unitsPerPixel, m_areas))
        {
            // With the next slice still to come, as that frame would have;
            // while the overlay is laid live, they wait with the slices.
            if (overlayLive && !m_pendingOverlay)
            {
                next = m_pending;
                next.insert(next.end(), m_areas.begin(), m_areas.end());
                m_areas.clear();
            }
            else if (!m_pending.empty())
            {
                m_areas.push_back(m_pending.front());
                next.assign(m_pending.begin() + 1, m_pending.end());
            }
            areas = &m_areas;
        }
        else if (overlayAreaSmall)
        {
            // Where the overlay lies, now, and where other layers moved;
            // slices still to come follow as they would have, drawn as the
            // picture now is. When its own layer moved, the rest of the
            // picture follows a slice a frame.
            m_areas.assign(1, overlayArea);
            std::vector<Vector2<float>> others = key.offsets;
            others.back() = m_drawn.offsets.back();
            std::vector<Vector4<int>> moved;
            const bool ownMove = Apart({key.offsets.back()}, {m_drawn.offsets.back()}, unitsPerPixel);
            if (!ownMove && (!Apart(others, m_drawn.offsets, unitsPerPixel) ||
                             MovedAreas(layers, m_drawn.offsets, others, unitsPerPixel, moved)))
            {
                // What the picture holds where the overlay lies is what lies
                // under it (a part drawn afresh later, or now for a layer
                // that moved, draws that again): the overlay alone goes in,
                // or what was under it comes back, where it was kept. Where
                // the overlay reaches beyond that (its leaf drifted while it
                // was kept) the layers are drawn afresh.
                if (m_overlayKept && !m_pendingOverlay)
                {
                    first = kFirstTakesOverlay;
                }
                else if (!m_overlayKept && m_underValid && Overlap(m_underArea, overlayArea))
                {
                    first = kFirstGivesOverlayBack;
                    m_areas.assign(1, m_underArea);
                    Subtract(overlayArea, m_underArea, m_areas);
                }
                m_areas.insert(m_areas.end(), moved.begin(), moved.end());
                next = m_pending;
            }
            else
            {
                if (m_pendingOverlay)
                    m_areas.insert(m_areas.end(), m_pending.begin(), m_pending.end());
                wholeSlices(next);
            }
            areas = &m_areas;
        }
        else if (onlyMoved)
        {
            // The whole picture again, a slice a frame. What was still to
            // come is drawn again by the new slices, but a half that has yet
            // to take the overlay goes now: it must not wait behind slices
            // without it.
            m_areas.clear();
            if (m_pendingOverlay)
                m_areas = m_pending;
            wholeSlices(next);
            if (!overlayLive || !m_areas.empty())
            {
                m_areas.push_back(next.front());
                next.erase(next.begin());
            }
            areas = &m_areas;
        }
        else if (overlaySettles)
        {
            m_areas.assign(1, upper);
            next.assign(1, lower);
            areas = &m_areas;
            halved = true;
        }
        // Slices left from the last frames are drawn from the next frame on.
        // Only the half a picture taking the overlay in leaves for later
        // holds an overlay laid nowhere meanwhile: any other way here draws
        // such a half now, or lays the overlay live again.
        m_pendingOverlay = halved;
        m_pending.swap(next);
        // The whole picture drawn again takes the overlay as it is now.
        if (!areas && !IsEmpty(m_patch))
        {
            key.overlay = m_overlay;
            key.overlayPieces = m_overlayPieces;
            m_patch = Vector4<int>(0, 0, 0, 0);
        }
        // Nothing now when every slice waits for the overlay to settle.
        const bool nothing = areas && areas->empty();
        if (!nothing && !Render(layers, count, areas, first))
        {
            Release();
            return 0;
        }
        if (halved)
        {
            // Kept in the upper half only: the layer lays it live below.
            const Vector4<int>& port = view.GetViewport();
            m_overlayClip = Vector4<int>(port.x + lower.x, port.y + lower.y, lower.z, lower.w);
            m_overlayKept = false;
        }
        m_drawn = key;
        m_valid = true;
        m_lastFrame = nothing ? kShown : kRendered;
    }
    else if (!m_pending.empty() && !m_pendingOverlay && overlayLive && m_deferred < kMostDeferred)
    {
        ++m_deferred;
        m_lastFrame = kShown;
    }
    else if (!m_pending.empty())
    {
        m_deferred = 0;
        // A slice laid out while the overlay was laid live may hold the
        // costly part of the overlay kept since: that part alone first. Not
        // a half that has yet to take the overlay in: laid nowhere else, it
        // goes whole now.
        Vector4<int> costly;
        std::vector<Vector4<int>> pieces;
        if (!m_pendingOverlay && CostlyArea(key.offsets.back(), costly) && Overlap(costly, m_pending.front()))
            SliceAround(m_pending.front(), &costly, pieces);
        if (pieces.size() > 1)
        {
            m_pending.erase(m_pending.begin());
            m_pending.insert(m_pending.begin(), pieces.begin(), pieces.end());
        }
        m_areas.assign(1, m_pending.front());
        m_pending.erase(m_pending.begin());
        if (m_pending.empty())
            m_pendingOverlay = false;
        if (!Render(layers, count, &m_areas))
        {
            Release();
            return 0;
        }
        m_lastFrame = kRendered;
    }
    else
    {
        m_lastFrame = kShown;
    }

    Show();
    if (!IsEmpty(m_patch))
        DrawPatch(*layers[count - 1]);
    return count;
}

bool CPondBackdrop::HoldsOverlay() const
{
    const Vector4<int>& port = CView::Current().GetViewport();
    return m_valid && m_texture && m_texture->IsValid() && m_size == Vector2<int>(port.z, port.w) && m_underValid &&
           !m_drawn.exact.empty() && m_drawn.exact.back() == 1.0f && !m_drawn.offsets.empty();
}

bool CPondBackdrop::GrowPatch(Vector4<int>& patch) const
{
    Vector4<float> box;
    if (!m_overlayRepeatable ||
        !CDrawRecording::Difference(m_drawn.overlay, m_drawn.overlayPieces, m_overlay, m_overlayPieces, box))
        return false;
    if (box.x <= box.z)
    {
        // Where the picture shows the layer.
        const Vector2<float>& at = m_drawn.offsets.back();
        Vector4<int> part;
        if (!PictureArea(Vector4<float>(box.x + at.x, box.y + at.y, box.z + at.x, box.w + at.y), part))
            return false;
        part = Intersect(part, Inset(Vector4<int>(0, 0, m_size.x, m_size.y), m_inset));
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
    const Vector4<int> under = UnderCover();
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
    m_drawn.overlay = m_overlay;
    m_drawn.overlayPieces = m_overlayPieces;
    return true;
}

void CPondBackdrop::DrawPatch(CLayer& layer)
{
    const Vector4<int>& port = CView::Current().GetViewport();
    CGraphics* graphics = CGraphics::Get();
    graphics->ScissorScreen(Vector4<int>(port.x + m_patch.x, port.y + m_patch.y, m_patch.z, m_patch.w));
    if (PutUnderBack(m_patch))
    {
        if (PlainModelView())
            layer.DrawOverlayWithin(ViewBox(m_patch));
        else
            layer.DrawOverlay();
    }
    graphics->EndScissor();
}

bool CPondBackdrop::ShowParts(std::vector<Vector4<int>>& parts) const
{
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    if (!CScreenTrail::IsFollowing() || CScreenTrail::IsWhole() || CScreenTrail::GetOwner() != this ||
        !m_shownValid || m_rendered == kWholeRendered || port != m_shownPort || view.GetView() != m_shownView ||
        m_inset != m_shownInset)
        return false;
    // Where the picture changed, and where anything landed on the screen
    // since it was last shown, in the picture's pixels.
    if (m_rendered == kAreasRendered)
    {
        // In whole cells of the screen: what a holder kept over a cell is
        // drawn again over all of it.
        const int k = CScreenTrail::kCell;
        for (const Vector4<int>& a : m_areas)
        {
            const int left = std::max((port.x + a.x) / k * k - port.x, 0);
            const int bottom = std::max((port.y + a.y) / k * k - port.y, 0);
            const int right = std::min((port.x + a.x + a.z + k - 1) / k * k - port.x, m_size.x);
            const int top = std::min((port.y + a.y + a.w + k - 1) / k * k - port.y, m_size.y);
            if (right > left && top > bottom)
                parts.emplace_back(left, bottom, right - left, top - bottom);
        }
    }
    // A patch folded into the picture this frame, as drawn afresh.
    if (!IsEmpty(m_folded))
        parts.push_back(m_folded);
    for (const Vector4<int>& r : CScreenTrail::Rectangles())
    {
        const int left = std::max(r.x - port.x, 0), bottom = std::max(r.y - port.y, 0);
        const int right = std::min(r.x + r.z - port.x, m_size.x), top = std::min(r.y + r.w - port.y, m_size.y);
        if (right > left && top > bottom)
            parts.emplace_back(left, bottom, right - left, top - bottom);
    }
    // About all of it: one quad costs less than many.
    int64_t covered = 0;
    for (const Vector4<int>& part : parts)
        covered += static_cast<int64_t>(part.z) * part.w;
    return covered * 4 < static_cast<int64_t>(m_size.x) * m_size.y * 3;
}

void CPondBackdrop::Show()
{
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector4<float> v = view.GetView();
    std::vector<Vector4<int>> parts;
    const bool partly = ShowParts(parts);
    // Texel for pixel: the picture was drawn through this very view, its
    // rows bottom up. Its rim under the border's opaque band is left out.
    CQuadList* quads = &m_quad;
    m_pixelsShown = static_cast<int64_t>(m_size.x) * m_size.y;
    if (partly)
    {
        m_parts.Clear();
        m_parts.SetMaterial(m_quad.GetMaterial());
        m_parts.translation = m_quad.translation;
        m_pixelsShown = 0;
        const Vector4<float> white(1.0f, 1.0f, 1.0f, 1.0f);
        const Vector4<int> whole(0, 0, m_size.x, m_size.y);
        for (const Vector4<int>& part : parts)
        {
            const Vector4<float> uv = PartUVs(part, whole);
            m_parts.AddQuadSimple(
                Vector4<float>(v.x + uv.x * v.z, v.y + (1.0f - uv.y) * v.w, v.x + uv.z * v.z, v.y + (1.0f - uv.w) * v.w),
                uv, white);
            m_pixelsShown += static_cast<int64_t>(part.z) * part.w;
        }
        quads = &m_parts;
    }
    else
    {
        m_quad.SetQuadRect(0, Vector4<float>(v.x, v.y, v.x + v.z, v.y + v.w));
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    CGraphics* graphics = CGraphics::Get();
    if (m_inset > 0)
        graphics->ScissorScreen(Inset(port, m_inset));
    if (!partly || !parts.empty())
        quads->Draw();
    if (m_inset > 0)
        graphics->EndScissor();
    glPopMatrix();
    // What is drawn from here on lies over the picture as shown now; where
    // drawing finds what a holder kept, the picture is shown there again.
    std::vector<Vector4<int>> shown;
    for (const Vector4<int>& part : parts)
        shown.emplace_back(port.x + part.x, port.y + part.y, part.z, part.w);
    CScreenTrail::Shown(this, &CPondBackdrop::ShowAgain, port, Inset(port, m_inset), partly ? &shown : nullptr);
    m_shownValid = true;
    m_shownPort = port;
    m_shownView = v;
    m_shownInset = m_inset;
}

bool CPondBackdrop::ShowAgain(void* owner, const std::vector<Vector4<int>>& rectangles)
{
    const CPondBackdrop* backdrop = static_cast<const CPondBackdrop*>(owner);
    const CTexture* texture = backdrop->m_texture.Get();
    if (!texture || !backdrop->m_shownValid)
        return false;
    const Vector4<int>& port = backdrop->m_shownPort;
    return CScreenPatch::Show(texture->GetGLName(), texture->GetSize(), Vector2<int>(port.x, port.y),
                              Inset(port, backdrop->m_shownInset), rectangles);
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

bool CPondBackdrop::PictureArea(const Vector4<float>& box, Vector4<int>& area) const
{
    const Vector4<float> v = CView::Current().GetView();
    if (v.z == 0.0f || v.w == 0.0f)
        return false;
    const Vector2<int> size = m_size;
    // To the picture's pixels, rows from the bottom as the screen's, two
    // pixels wider all round for the filtering at the edges.
    const float x0 = (box.x - v.x) / v.z * size.x, x1 = (box.z - v.x) / v.z * size.x;
    const float y0 = (1.0f - (box.w - v.y) / v.w) * size.y, y1 = (1.0f - (box.y - v.y) / v.w) * size.y;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    const int left = static_cast<int>(std::max(0.0f, std::floor(std::min(x0, x1)) - 2.0f));
    const int right = static_cast<int>(std::min(static_cast<float>(size.x), std::ceil(std::max(x0, x1)) + 2.0f));
    const int bottom = static_cast<int>(std::max(0.0f, std::floor(std::min(y0, y1)) - 2.0f));
    const int top = static_cast<int>(std::min(static_cast<float>(size.y), std::ceil(std::max(y0, y1)) + 2.0f));
    area = Vector4<int>(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    return true;
}

void CPondBackdrop::SliceAround(const Vector4<int>& area, const Vector4<int>* costly,
                                std::vector<Vector4<int>>& slices) const
{
    slices.clear();
    const int x0 = area.x, x1 = area.x + area.z, y0 = area.y, y1 = area.y + area.w;
    const int band = std::max(1, (m_size.y + kSlices - 1) / kSlices);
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

bool CPondBackdrop::CostlyArea(const Vector2<float>& at, Vector4<int>& area) const
{
    return m_overlayKept && m_costlyKnown &&
           PictureArea(Vector4<float>(m_costly.x + at.x, m_costly.y + at.y, m_costly.z + at.x, m_costly.w + at.y),
                       area);
}

Vector4<float> CPondBackdrop::ViewBox(const Vector4<int>& area) const
{
    const Vector4<float> v = CView::Current().GetView();
    const float width = static_cast<float>(m_size.x), height = static_cast<float>(m_size.y);
    const float x0 = v.x + static_cast<float>(area.x) / width * v.z;
    const float x1 = v.x + static_cast<float>(area.x + area.z) / width * v.z;
    // Rows from the bottom, the view's y down the screen.
    const float y0 = v.y + (1.0f - static_cast<float>(area.y + area.w) / height) * v.w;
    const float y1 = v.y + (1.0f - static_cast<float>(area.y) / height) * v.w;
    return Vector4<float>(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

bool CPondBackdrop::MovedAreas(const std::vector<CRefPtr<CLayer>>& layers, const std::vector<Vector2<float>>& was,
                               const std::vector<Vector2<float>>& now, float unitsPerPixel,
                               std::vector<Vector4<int>>& areas) const
{
    areas.clear();
    if (was.size() != now.size())
        return false;
    const CView& view = CView::Current();
    const Vector4<float> v = view.GetView();
    if (v.z == 0.0f || v.w == 0.0f)
        return false;
    const Vector2<int> size = m_size;
    int64_t covered = 0;
    for (size_t i = 0; i < now.size(); ++i)
    {
        if (!Apart({was[i]}, {now[i]}, unitsPerPixel))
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
        if (!PictureArea(box, area))
            return false;
        if (area.z <= 0 || area.w <= 0)
            continue; // off the picture at both places
        areas.push_back(area);
        covered += static_cast<int64_t>(area.z) * area.w;
    }
    // Parts as large as half the picture together cost about what the whole
    // does, each part drawing every layer.
    return !areas.empty() && covered * 2 <= static_cast<int64_t>(size.x) * size.y;
}

bool CPondBackdrop::Render(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                           const std::vector<Vector4<int>>* areas, FirstArea first)
{
    const CView& view = CView::Current();
    const Vector4<int> viewport = view.GetViewport();
    const Vector4<float> v = view.GetView();
    const Vector2<int> size(viewport.z, viewport.w);
    if (!m_texture || m_size.x != size.x || m_size.y != size.y)
    {
        Release();
        m_holdOff = 0;
        m_size = size;
        // A depth buffer when the last layer lays an overlay it may keep:
        // shadow passes test and write depth.
        m_texture = CTexture::CreatePicture("_pondbackdrop", size, layers[count - 1]->HasOverlay());

        m_quad = OpaqueQuad(m_texture.Get());
    }
    {
        // Rows bottom up, as the screen's: the view is turned upside down.
        CRenderScope scope(m_texture.Get(), Vector4<float>(v.x, v.y + v.w, v.z, -v.w));
        if (!scope.IsBound())
            return false;
        // The overlay is told the part of the view an area clips it to,
        // when the layers draw straight in the view's units: an overlay
        // that costs much for little (the frog's shadow) is then left out
        // of the slices it does not reach.
        const bool plain = PlainModelView();
        const auto overlay = [&](const Vector4<int>* area) {
            if (!m_overlayKept)
                return;
            if (area && plain)
                layers[count - 1]->DrawOverlayWithin(ViewBox(*area));
            else
                layers[count - 1]->DrawOverlay();
        };
        const Vector4<int> port = CRenderScope::TargetViewport(m_texture.Get());
        // What is kept of the picture under the overlay follows the layers
        // drawn afresh where it lies.
        const auto draw = [&](const Vector4<int>* area) {
            CGraphics::Get()->ClearColour(s_clearColour.value);
            for (size_t i = 0; i < count; ++i)
                layers[i]->DrawKeptPicture();
            if (area)
                KeepUnder(*area, port);
            else
                m_underValid = false;
            overlay(area);
        };
        const Vector4<int> inner = Inset(Vector4<int>(0, 0, size.x, size.y), m_inset);
        const bool taking = areas && !areas->empty() && first == kFirstTakesOverlay;
        const bool giving = areas && !areas->empty() && first == kFirstGivesOverlayBack;
        const bool replacing = areas && !areas->empty() && first == kFirstReplacesOverlay;
        // A new copy is made as an overlay goes in; one put back is spent.
        if (taking || giving)
            m_underValid = false;
        m_pixelsDrawn = 0;
        if (!areas && m_inset == 0)
        {
            draw(nullptr);
            m_pixelsDrawn = static_cast<int64_t>(m_size.x) * m_size.y;
        }
        else
        {
            // Only where layers moved, when that is all that changed: the
            // rest of the picture stands as drawn. Never the rim that is
            // never shown.
            glEnable(GL_SCISSOR_TEST);
            const std::vector<Vector4<int>> whole{inner};
            const std::vector<Vector4<int>>& all = areas ? *areas : whole;
            for (size_t i = 0; i < all.size(); ++i)
            {
                const Vector4<int>& area = all[i];
                const Vector4<int> clipped = Intersect(area, inner);
                if (IsEmpty(clipped))
                    continue;
                glScissor(port.x + clipped.x, port.y + clipped.y, clipped.z, clipped.w);
                if (i == 0 && taking)
                {
                    const int margin = std::max(1, m_size.x / kUnderMarginParts);
                    const Vector4<int> cover = Intersect(
                        Vector4<int>(clipped.x - margin, clipped.y - margin, clipped.z + 2 * margin, clipped.w + 2 * margin),
                        inner);
                    m_underValid = MakeUnder(cover);
                    m_underArea = area;
                    KeepUnder(cover, port);
                    overlay(&clipped);
                    continue;
                }
                if (i == 0 && giving && PutUnderBack(clipped))
                    continue;
                if (i == 0 && replacing && PutUnderBack(clipped))
                {
                    overlay(&clipped);
                    continue;
                }
                draw(&clipped);
                m_pixelsDrawn += static_cast<int64_t>(clipped.z) * clipped.w;
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    m_texture->MagnifyNearest();
    m_rendered = areas ? kAreasRendered : kWholeRendered;
    ++m_renders;
    return true;
}

bool CPondBackdrop::MakeUnder(const Vector4<int>& area)
{
    const Vector2<int> size(area.z, area.w);
    if (!m_under || m_under->GetSize() != size || !m_under->IsValid())
    {
        if (m_under)
            m_under->ReleaseGL();
        m_under = CTexture::CreatePicture("_pondunder", size, false);
        m_underQuad = OpaqueQuad(m_under.Get());
    }
    m_underAt = Vector2<int>(area.x, area.y);
    return m_under->IsValid() && m_under->GetSize() == size;
}

void CPondBackdrop::KeepUnder(const Vector4<int>& area, const Vector4<int>& port)
{
    if (!m_underValid)
        return;
    const Vector4<int> part = Intersect(area, UnderCover());
    if (IsEmpty(part))
        return;
    CTextureBinding keeper;
    glBindTexture(GL_TEXTURE_2D, m_under->GetGLName());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, part.x - m_underAt.x, part.y - m_underAt.y, port.x + part.x,
                        port.y + part.y, part.z, part.w);
}

Vector4<int> CPondBackdrop::UnderCover() const
{
    if (!m_under || !m_under->IsValid())
        return Vector4<int>(0, 0, 0, 0);
    const Vector2<int>& size = m_under->GetSize();
    return Vector4<int>(m_underAt.x, m_underAt.y, size.x, size.y);
}

bool CPondBackdrop::PutUnderBack(const Vector4<int>& area)
{
    const Vector4<int> cover = UnderCover();
    if (IsEmpty(area) || Intersect(area, cover) != area)
        return false;
    // Texel for pixel, as the picture is shown: the part's corners lie on
    // pixel edges in the view's units.
    m_underQuad.SetQuadRect(0, ViewBox(area));
    m_underQuad.SetQuadUVs(0, 0, PartUVs(area, cover));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    m_underQuad.Draw();
    glPopMatrix();
    return true;
}
