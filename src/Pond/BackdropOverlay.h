// CBackdropOverlay: what the last layer of the pond's kept picture lays over
// it (the board's marks, the frog's shadow), recorded each frame, and
// whether the picture keeps it: once it has held still for a few frames.
// Also where its costly part lies (the frog's shadow) and, while kept, where
// all of it does.
#pragma once

#include "Core/Vector.h"
#include "Graphics/DrawRecording.h"

#include <vector>

class CLayer;

class CBackdropOverlay
{
public:
    // Records the overlay `layer` lays now, where the layer would stand
    // unmoved, and decides whether the picture keeps it this frame.
    void Record(CLayer& layer);
    // Counts the overlay as new again: it settles from the next record on.
    void Unsettle() { m_still = 0; }

    // Whether this frame's picture keeps the overlay. The backdrop overrules
    // the record where the picture cannot keep it, or keeps one that
    // changed in a small part only.
    bool IsKept() const { return m_kept; }
    void SetKept(bool kept) { m_kept = kept; }
    // Whether the last record can be compared with a later one.
    bool IsRepeatable() const { return m_repeatable; }
    // The last record, and where each of its drawings lies (empty when it
    // cannot be bounded).
    const std::vector<float>& GetValues() const { return m_values; }
    const std::vector<CDrawRecording::Piece>& GetPieces() const { return m_pieces; }

    // Where the costly part of the kept overlay lies with its layer at `at`
    // (view units, smallest x and y, largest x and y); false when the overlay
    // is not kept or that part not known.
    bool GetCostlyBox(const Vector2<float>& at, Vector4<float>& box) const;
    // Where the overlay last kept lies with its layer unmoved; false when that
    // is not known.
    bool GetKeptExtent(Vector4<float>& extent) const;

private:
    std::vector<float> m_values;
    std::vector<CDrawRecording::Piece> m_pieces;
    bool m_repeatable = false;
    // For how many frames in a row the overlay has been the same.
    int m_still = 0;
    bool m_kept = false;
    // The costly part of the overlay last recorded, with the layer unmoved.
    Vector4<float> m_costly{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_costlyKnown = false;
    // Where the kept overlay lies, at the layer's place unmoved, when that
    // is known (see CDrawRecording::GetExtent).
    Vector4<float> m_keptExtent{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_keptBounded = false;
};
