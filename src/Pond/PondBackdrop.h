// CPondBackdrop: the still pictures at the back of a pond (the water, the
// pads, the board's leaf) kept in one render target and shown as one opaque
// quad, drawn afresh only when one of them moves by a pixel or more, or
// the view changes. On a software rasteriser every layer costs the processor
// its area in pixels each frame; the kept picture costs one layer's worth.
// A move is drawn again where the layer moved, or, when that is most of the
// picture, a slice of it a frame: the costly part of a kept overlay (the
// frog's shadow) alone in the first, and none while the overlay is laid live
// (a frame that lays it costs as much as one slice), for a while at most.
// The overlay of the last kept layer is drawn into it, or out of it, where
// it lies, or in two halves when it lies over most of the picture. While
// only a small part of that overlay changes (the frog breathing), the
// picture keeps it, that part is laid live over it on a copy of what lies
// under it, and goes into the picture once it holds still.
//
// Only a run of leading layers that can keep their picture is kept, and only
// when the first of them is opaque and covers the view: the kept picture then
// hides exactly what the layers would have hidden.
//
// Its parts: the key that says when to draw it again (BackdropKey.h), the
// overlay recorded each frame (BackdropOverlay.h), the copy of what lies
// under it (BackdropUnder.h), the slices still to come (BackdropSlices.h),
// the picture against the view (BackdropPixels.h) and its show on the
// screen (BackdropShow.h). What each frame decides is in PondBackdrop.cpp,
// drawing it again in PondBackdropRedraw.cpp, drawing into it in
// PondBackdropRender.cpp, a part of the overlay laid live in
// PondBackdropPatch.cpp.
#pragma once

#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Texture.h"
#include "Pond/BackdropKey.h"
#include "Pond/BackdropOverlay.h"
#include "Pond/BackdropPixels.h"
#include "Pond/BackdropShow.h"
#include "Pond/BackdropSlices.h"
#include "Pond/BackdropUnder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CLayer;

class CPondBackdrop : public CResizes
{
public:
    CPondBackdrop();
    ~CPondBackdrop() override;
    CPondBackdrop(const CPondBackdrop&) = delete;
    CPondBackdrop& operator=(const CPondBackdrop&) = delete;

    // Draws the leading layers it can keep and returns how many it drew;
    // the caller draws the rest. 0 when nothing could be kept: the caller
    // draws every layer itself.
    size_t Draw(const std::vector<CRefPtr<CLayer>>& layers);
    // Lets the render target go; the next draw makes it again.
    void Release();
    // Before a video-mode change the target goes with the context's objects.
    void OnResize() override { Release(); }

    // Whether a kept picture holds memory now.
    bool HoldsPicture() const { return m_texture.Get() != nullptr; }
    // How many times the kept picture was drawn afresh, and how many of its
    // pixels the last of those drew the layers into (not those where it
    // only took an overlay in or gave one back).
    int GetRenders() const { return m_renders; }
    int64_t GetPixelsDrawn() const { return m_pixelsDrawn; }
    // How many of its pixels the last show put on the screen: while the
    // window keeps its back buffer, only where the picture changed or
    // something was drawn over it since it was last shown (see
    // Core/ScreenTrail.h).
    int64_t GetPixelsShown() const { return m_show.GetPixelsShown(); }
    // Whether this frame's picture holds the overlay of the last layer it
    // keeps (see CLayer::DrawOverlay): that layer then leaves it out.
    bool KeepsOverlay() const { return m_overlay.IsKept(); }
    // In the frame an overlay that held still is first kept, the picture
    // keeps it in its upper half only: the layer then lays it live within
    // this part of the window alone (x, y from the bottom, width, height).
    // False in every other frame.
    bool GetOverlayClip(Vector4<int>& scissor) const
    {
        scissor = m_overlayClip;
        return m_overlayClip.z > 0 && m_overlayClip.w > 0;
    }

private:
    // How a frame ends: the picture shown, the layers drawn live by the
    // caller, or the picture lost (it is let go, the layers drawn live).
    enum Step
    {
        kStepShow,
        kStepLive,
        kStepLost,
    };
    // How a render draws the first of its areas: afresh as the rest; by
    // laying the kept overlay over what the picture holds there, which is
    // kept aside first (m_under); or by putting that back, the overlay let
    // out. Where the overlay lies the layers cost many times what the
    // overlay or a copy does.
    enum FirstArea
    {
        kFirstDrawn,
        kFirstTakesOverlay,
        kFirstGivesOverlayBack,
        // Puts back what lies under the overlay, then lays the overlay as
        // it is now: it takes the place of the one the picture held there.
        kFirstReplacesOverlay,
    };
    // What a frame whose key differs from the picture's draws again: all of
    // the picture, or m_areas now (`inAreas`), the slices to follow, whether
    // those hold half the picture taking the overlay in, and how the first
    // area is drawn.
    struct Plan
    {
        bool inAreas = false;
        std::vector<Vector4<int>> next;
        bool halved = false;
        FirstArea first = kFirstDrawn;
    };
    // The layers a render draws, whether they draw straight in the view's
    // units, and where the picture lies in its target.
    struct Pass
    {
        const std::vector<CRefPtr<CLayer>>& layers;
        size_t count;
        bool plain;
        Vector4<int> port;
    };

    // PondBackdrop.cpp: what each frame does.
    static size_t CountKept(const std::vector<CRefPtr<CLayer>>& layers);
    static bool DrawsToScreen();
    // How many pixels in from the edges of the current view the border
    // paints opaque over the pond; 0 when it does not lie around this view.
    static int HiddenInset();
    // This frame's key, the layers at `places`.
    CBackdropKey MakeKey(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                         const std::vector<Vector2<float>>& places) const;
    // Whether the picture stands and shows what `key` says.
    bool Shows(const CBackdropKey& key, float unitsPerPixel) const;
    // Whether a picture is drawn and its texture still stands.
    bool Intact() const { return m_valid && m_texture && m_texture->IsValid(); }
    // Draws what this frame draws of the picture.
    Step DrawPicture(const std::vector<CRefPtr<CLayer>>& layers, size_t count, CBackdropKey& key, bool moving,
                     bool overlayLive, float unitsPerPixel);
    // Draws the next slice still to come; false when it could not.
    bool DrawNextSlice(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const CBackdropKey& key);
    // Where the costly part of the kept overlay lies with its layer at `at`;
    // false when the overlay is not kept or that part not known.
    bool CostlyArea(const Vector2<float>& at, Vector4<int>& area) const;

    // PondBackdropRedraw.cpp: drawing the picture again when the key changed.
    Step Redraw(const std::vector<CRefPtr<CLayer>>& layers, size_t count, CBackdropKey& key, bool moving,
                bool overlayLive, float unitsPerPixel);
    Plan PlanRedraw(const std::vector<CRefPtr<CLayer>>& layers, const CBackdropKey& key, bool overlayLive,
                    float unitsPerPixel);
    // The ways of a plan: where layers moved; where the overlay went in or
    // came out; the whole picture a slice a frame; half of it now.
    void PlanMoved(bool overlayLive, Plan& plan);
    void PlanOverlayTurn(const std::vector<CRefPtr<CLayer>>& layers, const CBackdropKey& key,
                         const Vector4<int>& overlayArea, float unitsPerPixel, Plan& plan);
    void PlanWholeAgain(const CBackdropKey& key, bool overlayLive, Plan& plan);
    void PlanHalves(Plan& plan);
    // Where the overlay that goes in or comes out lies, at its layer's place
    // in the picture and now; false when that cannot be told or is about as
    // large as the picture.
    bool SmallOverlayArea(const CBackdropKey& key, Vector4<int>& area) const;
    // The whole picture as slices, the costly part of a kept overlay alone
    // in the first.
    void WholeSlices(const CBackdropKey& key, std::vector<Vector4<int>>& slices) const;
    // The parts of the picture that the layers which moved between two
    // lists of places cover at either place, one a layer; false when one
    // cannot be bounded or together they are about as large as the picture.
    bool MovedAreas(const std::vector<CRefPtr<CLayer>>& layers, const std::vector<Vector2<float>>& was,
                    const std::vector<Vector2<float>>& now, float unitsPerPixel,
                    std::vector<Vector4<int>>& areas) const;

    // PondBackdropRender.cpp: drawing into the picture.
    // Draws the picture afresh, all of it or only `areas` (x, y from the
    // bottom, width, height in the picture's pixels): m_areas, which the
    // show then covers too.
    bool Render(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                const std::vector<Vector4<int>>* areas = nullptr, FirstArea first = kFirstDrawn);
    // Makes the render target when there is none of the view's size.
    void MakeTarget(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const Vector2<int>& size);
    void RenderAreas(const Pass& pass, const std::vector<Vector4<int>>& areas, FirstArea first);
    // Draws the first area the way `first` says, unless it is drawn afresh;
    // false when it is to be drawn afresh after all.
    bool RenderFirstArea(const Pass& pass, const Vector4<int>& area, const Vector4<int>& clipped, FirstArea first);
    // Draws the layers afresh within the scissor, `area` of the picture or
    // all of it, and the overlay over them when kept.
    void DrawAfresh(const Pass& pass, const Vector4<int>* area);
    // Lays the kept overlay over `area` of the picture, or all of it.
    void LayOverlay(const Pass& pass, const Vector4<int>* area);

    // PondBackdropPatch.cpp: a part of the overlay laid live, and folded in.
    // Follows an overlay that changed since the picture took it in; false
    // when the picture is lost.
    bool FollowOverlay(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const Vector2<float>& at,
                       float unitsPerPixel);
    // Whether the picture holds the overlay last kept, and m_under what
    // lies under it.
    bool HoldsOverlay() const;
    // Widens `patch` (in the picture's pixels) by where the overlay recorded
    // now may differ from the one the picture holds; false when it cannot
    // be told or the patch would not be the smaller part of what m_under
    // holds.
    bool GrowPatch(Vector4<int>& patch) const;
    // Draws the overlay as it is now into the patch, with its layer where
    // the picture shows it: the picture then holds that overlay.
    bool FoldPatch(const std::vector<CRefPtr<CLayer>>& layers, size_t count);
    // Lays m_under over the patch on the screen, then the overlay within it.
    void DrawPatch(CLayer& layer);

    CRefPtr<CTexture> m_texture;
    // The picture's size and this frame's rim left out (see HiddenInset).
    CBackdropPixels m_pixels;
    CBackdropShow m_show;
    // What of the picture was drawn afresh this frame.
    CBackdropShow::Rendered m_rendered = CBackdropShow::kNoneRendered;
    CBackdropKey m_drawn;
    CBackdropKey m_previous;
    bool m_valid = false;
    // What the last frame did: showed the kept picture as it was, drew it
    // afresh first, or drew the layers themselves.
    enum LastFrame
    {
        kShown,
        kRendered,
        kLive,
    };
    LastFrame m_lastFrame = kLive;
    int m_renders = 0;
    int64_t m_pixelsDrawn = 0;
    std::vector<Vector4<int>> m_areas;
    CBackdropSlices m_slices;
    // See GetOverlayClip; empty but in the frame that sets it.
    Vector4<int> m_overlayClip{0, 0, 0, 0};
    // The overlay recorded this frame, and whether the picture keeps it.
    CBackdropOverlay m_overlay;
    CBackdropUnder m_under;
    // Where the overlay laid live over the picture may differ from the one
    // it holds (see GrowPatch), in the picture's pixels; empty when
    // nowhere. The part folded into the picture this frame.
    Vector4<int> m_patch{0, 0, 0, 0};
    Vector4<int> m_folded{0, 0, 0, 0};
    // Frames still to be drawn live after the picture was let go (see Draw).
    int m_holdOff = 0;
};
