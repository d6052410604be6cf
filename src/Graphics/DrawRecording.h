// CDrawRecording: while one is current, what would be drawn through a quad
// list is written into it instead of the GL: the matrix, the material, the
// level-of-detail bias and every vertex. Two recordings that hold the same
// numbers would have put the same pixels on screen, so a kept picture of that
// drawing can stand for it.
//
// Drawing that cannot be written down (a grid mesh, raw arrays) marks the
// recording unrepeatable instead. A render target bound meanwhile (a picture
// drawn afresh, as the hint's ghost does when it first shows) is drawn for
// real, outside the recording, and marks it unrepeatable too: what reads
// that picture may look different next time with the same numbers.
#pragma once

#include "Core/Vector.h"

#include <cstddef>
#include <vector>

class CDrawRecording
{
public:
    // Becomes the current recording until destroyed; recordings nest.
    CDrawRecording();
    ~CDrawRecording();
    CDrawRecording(const CDrawRecording&) = delete;
    CDrawRecording& operator=(const CDrawRecording&) = delete;

    // The recording that drawing writes into, or null: draw for real.
    static CDrawRecording* Current() { return s_current; }
    // Stops the current recording for a while (returned, to be resumed) and
    // marks it unrepeatable; null when none was current.
    static CDrawRecording* Suspend();
    static void Resume(CDrawRecording* recording);

    void Add(float value) { m_values.push_back(value); }
    void Add(const float* values, size_t count) { m_values.insert(m_values.end(), values, values + count); }
    // A pointer's identity, in pieces a float holds exactly.
    void AddIdentity(const void* pointer);
    void SetUnrepeatable() { m_unrepeatable = true; }
    // Widens the part of the picture the recorded drawing may touch by a
    // box (smallest x and y, largest x and y) in the units the modelview
    // matrix leads to: the view's, for drawing in a plain view. `projection`
    // is the projection it was drawn through; drawing through another one
    // than the first leaves the part unknown.
    void AddExtent(const Vector4<float>& box, const float (&projection)[16]);
    // That part, when anything that draws pixels was recorded and its place
    // is known.
    bool GetExtent(Vector4<float>& box) const;
    // Each drawing whose place was added: where its numbers end in the
    // values, and the part it may touch. Numbers recorded after the last
    // one belong to none.
    struct Piece
    {
        size_t end = 0;
        Vector4<float> box{0.0f, 0.0f, 0.0f, 0.0f};
    };
    const std::vector<Piece>& GetPieces() const { return m_pieces; }
    // Where drawing recorded as `a` (with its pieces) and as `b` may put
    // other pixels: the parts touched by the drawings one of them does and
    // the other does not, where both draw the rest in the same order. False
    // when that cannot be told, or they differ in numbers that belong to no
    // drawing. `box` is inverted (x > z) when they are the same.
    static bool Difference(const std::vector<float>& a, const std::vector<Piece>& aPieces, const std::vector<float>& b,
                           const std::vector<Piece>& bPieces, Vector4<float>& box);

    bool IsUnrepeatable() const { return m_unrepeatable; }
    const std::vector<float>& GetValues() const { return m_values; }
    // Whether this recording, repeatable, holds the very same numbers as
    // `values`, bit for bit (see Same).
    bool SameAs(const std::vector<float>& values) const { return !m_unrepeatable && Same(m_values, values); }
    // Bit for bit: a NaN compares unequal to itself, and a picture kept for
    // it would never be found the same again.
    static bool Same(const std::vector<float>& a, const std::vector<float>& b);

private:
    static inline CDrawRecording* s_current = nullptr;
    CDrawRecording* m_outer = nullptr;
    std::vector<float> m_values;
    std::vector<Piece> m_pieces;
    Vector4<float> m_extent{0.0f, 0.0f, 0.0f, 0.0f};
    float m_projection[16] = {};
    bool m_hasExtent = false;
    bool m_extentUnknown = false;
    bool m_unrepeatable = false;
};
