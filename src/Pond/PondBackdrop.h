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
#pragma once

#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/QuadList.h"
#include "Graphics/Texture.h"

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
    int64_t GetPixelsShown() const { return m_pixelsShown; }
    // Whether this frame's picture holds the overlay of the last layer it
    // keeps (see CLayer::DrawOverlay): that layer then leaves it out.
    bool KeepsOverlay() const { return m_overlayKept; }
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
    // What the kept picture depends on beside the layers' places: compared
    // exactly. The places are compared to a pixel.
    struct Key
    {
        std::vector<float> exact;
        // Where the picture shows each layer (held within a pixel of where
        // it was last drawn), and where each layer is this frame.
        std::vector<Vector2<float>> offsets;
        std::vector<Vector2<float>> places;
        // The kept overlay's recording, compared bit for bit, and where
        // each of its drawings lies.
        std::vector<float> overlay;
        std::vector<CDrawRecording::Piece> overlayPieces;
    };

    static size_t CountKept(const std::vector<CRefPtr<CLayer>>& layers);
    static bool DrawsToScreen();
    static Key MakeKey(const std::vector<CRefPtr<CLayer>>& layers, size_t count);
    // Whether two lists of places differ by a pixel (`unitsPerPixel` view
    // units) or more anywhere.
    static bool Apart(const std::vector<Vector2<float>>& a, const std::vector<Vector2<float>>& b, float unitsPerPixel);
    // Whether two keys show the same picture, every layer within a pixel of
    // where the other shows it.
    static bool Near(const Key& a, const Key& b, float unitsPerPixel);
    // Whether a layer alone moved by a pixel or more between two frames'
    // keys that are otherwise the same (a new view or material is no move).
    static bool Moved(const Key& a, const Key& b, float unitsPerPixel);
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
    // Draws the picture afresh, all of it or only `areas` (x, y from the
    // bottom, width, height in the picture's pixels): m_areas, which the
    // show then covers too.
    bool Render(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                const std::vector<Vector4<int>>* areas = nullptr, FirstArea first = kFirstDrawn);
    // Within a render: readies m_under to hold the part `area` of the
    // picture (false when it cannot); copies what the picture holds now in
    // `area` (its pixels at `port`'s corner in the target) into the part of
    // m_under it shares.
    bool MakeUnder(const Vector4<int>& area);
    void KeepUnder(const Vector4<int>& area, const Vector4<int>& port);
    // Onto the picture or the screen: lays what m_under holds of `area`
    // back over it; false when it does not hold all of it.
    bool PutUnderBack(const Vector4<int>& area);
    // The part of the picture m_under holds.
    Vector4<int> UnderCover() const;
    // A box in view units (smallest x and y, largest x and y) as the part
    // of the picture it covers, in the picture's pixels (x, y from the
    // bottom, width, height; empty when off it); false when it cannot be
    // placed.
    bool PictureArea(const Vector4<float>& box, Vector4<int>& area) const;
    // The other way: a part of the picture as a box in view units. A quad
    // that only touches its edge covers none of its pixels' centres.
    Vector4<float> ViewBox(const Vector4<int>& area) const;
    // A part of the picture as slices to draw again one a frame, in order:
    // the costly part of the overlay (see CLayer::GetCostlyOverlayPart; in
    // the picture's pixels) alone first when given and within it, so no
    // other slice draws it; the rest in bands a third of the picture high.
    void SliceAround(const Vector4<int>& area, const Vector4<int>* costly, std::vector<Vector4<int>>& slices) const;
    // Where the costly part of the kept overlay lies with its layer at `at`;
    // false when the overlay is not kept or that part not known.
    bool CostlyArea(const Vector2<float>& at, Vector4<int>& area) const;
    // The parts of the picture that the layers which moved between two
    // lists of places cover at either place, one a layer; false when one
    // cannot be bounded or together they are about as large as the picture.
    bool MovedAreas(const std::vector<CRefPtr<CLayer>>& layers, const std::vector<Vector2<float>>& was,
                    const std::vector<Vector2<float>>& now, float unitsPerPixel,
                    std::vector<Vector4<int>>& areas) const;
    // How many pixels in from the edges of the current view the border
    // paints opaque over the pond; 0 when it does not lie around this view.
    static int HiddenInset();
    // Shows the picture again over rectangles of the screen, from inside
    // other drawing (the screen trail's restorer).
    static bool ShowAgain(void* owner, const std::vector<Vector4<int>>& rectangles);
    // Records what the last kept layer lays over its picture and decides
    // whether the picture keeps it this frame.
    void RecordOverlay(CLayer& layer);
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
    // Puts the picture on the screen: all of it, or only the parts the
    // screen no longer holds as last shown.
    void Show();
    // Those parts (x, y from the bottom, width, height in the picture's
    // pixels); false when the whole picture is to be shown.
    bool ShowParts(std::vector<Vector4<int>>& parts) const;

    CRefPtr<CTexture> m_texture;
    Vector2<int> m_size{0, 0};
    // This frame's rim left out of the picture (see HiddenInset).
    int m_inset = 0;
    CQuadList m_quad;
    // The parts of the picture shown this frame, when not all of it.
    CQuadList m_parts;
    int64_t m_pixelsShown = 0;
    // Where and how the picture was last shown: while that holds and the
    // back buffer is kept, the screen still shows it wherever nothing was
    // drawn since.
    bool m_shownValid = false;
    Vector4<int> m_shownPort{0, 0, 0, 0};
    Vector4<float> m_shownView{0.0f, 0.0f, 0.0f, 0.0f};
    int m_shownInset = 0;
    // What of the picture was drawn afresh this frame: nothing, m_areas,
    // or all of it.
    enum Rendered
    {
        kNoneRendered,
        kAreasRendered,
        kWholeRendered,
    };
    Rendered m_rendered = kNoneRendered;
    Key m_drawn;
    Key m_previous;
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
    // The slices of the picture still to be drawn again, one a frame;
    // whether they hold an overlay that is not laid live meanwhile (the
    // lower half of one being taken in); how many frames in a row they
    // waited for a live overlay.
    std::vector<Vector4<int>> m_pending;
    bool m_pendingOverlay = false;
    int m_deferred = 0;
    // See GetOverlayClip; empty but in the frame that sets it.
    Vector4<int> m_overlayClip{0, 0, 0, 0};
    // The overlay recorded last frame, for how many frames in a row it has
    // been the same, and whether this frame's picture keeps it.
    std::vector<float> m_overlay;
    std::vector<CDrawRecording::Piece> m_overlayPieces;
    bool m_overlayRepeatable = false;
    int m_overlayStill = 0;
    bool m_overlayKept = false;
    // The costly part of the overlay last recorded, with the layer unmoved.
    Vector4<float> m_costly{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_costlyKnown = false;
    // Where the kept overlay lies, at the layer's place unmoved, when that
    // is known (see CDrawRecording::GetExtent).
    Vector4<float> m_keptOverlayExtent{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_keptOverlayBounded = false;
    // The picture as it would be without the kept overlay, where that lies
    // (m_underArea) and a margin around (its part of the picture from
    // m_underAt up, see UnderCover): copied as the overlay goes in and
    // again wherever the layers are drawn afresh there, put back as it
    // comes out or under a part of it laid live.
    CRefPtr<CTexture> m_under;
    CQuadList m_underQuad;
    Vector4<int> m_underArea{0, 0, 0, 0};
    Vector2<int> m_underAt{0, 0};
    bool m_underValid = false;
    // Where the overlay laid live over the picture may differ from the one
    // it holds (see GrowPatch), in the picture's pixels; empty when
    // nowhere. The part folded into the picture this frame.
    Vector4<int> m_patch{0, 0, 0, 0};
    Vector4<int> m_folded{0, 0, 0, 0};
    // Frames still to be drawn live after the picture was let go (see Draw).
    int m_holdOff = 0;
};
