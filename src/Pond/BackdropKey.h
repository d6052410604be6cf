// CBackdropKey: what the pond's kept picture was drawn from, the key that
// says when to draw it again. What it depends on beside the layers' places
// (the view, the modelview, each layer's quad, colour and material, the rim
// left out, whether it holds the overlay) is compared exactly; the places
// are compared to a pixel, so that a layer bobbing by less is not drawn
// again.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/DrawRecording.h"

#include <cstddef>
#include <vector>

class CLayer;

struct CBackdropKey
{
    // How far a kept layer may drift from where the picture shows it before
    // the picture is drawn again. A pad bobbing in the wind a pixel behind is
    // not seen; drawing the whole picture again for every half pixel of its
    // bob cost a third of the frames the price of every layer in it.
    static constexpr float kStalePixels = 1.0f;

    std::vector<float> exact;
    // Where the picture shows each layer (held within a pixel of where it
    // was last drawn), and where each layer is this frame.
    std::vector<Vector2<float>> offsets;
    std::vector<Vector2<float>> places;
    // The kept overlay's recording, compared bit for bit, and where each of
    // its drawings lies.
    std::vector<float> overlay;
    std::vector<CDrawRecording::Piece> overlayPieces;

    // The view, the modelview and the first `count` layers as they are now
    // (exact and offsets); the caller adds the rest.
    static CBackdropKey Make(const std::vector<CRefPtr<CLayer>>& layers, size_t count);
    // Whether two lists of places differ by a pixel (`unitsPerPixel` view
    // units) or more anywhere.
    static bool Apart(const std::vector<Vector2<float>>& a, const std::vector<Vector2<float>>& b,
                      float unitsPerPixel);

    // Whether this key shows the same picture as `other`, every layer within
    // a pixel of where the other shows it.
    bool Near(const CBackdropKey& other, float unitsPerPixel) const;
    // Whether a layer alone moved by a pixel or more since the frame of
    // `earlier`, otherwise the same (a new view or material is no move).
    bool Moved(const CBackdropKey& earlier, float unitsPerPixel) const;
    // Whether the picture drawn from this key holds the overlay (the last
    // of the exact values).
    bool KeepsOverlay() const { return !exact.empty() && exact.back() == 1.0f; }
    // Whether this key differs from `drawn` only in taking the overlay in
    // or letting it out, and where layers are.
    bool OverlayTurns(const CBackdropKey& drawn) const;
};
