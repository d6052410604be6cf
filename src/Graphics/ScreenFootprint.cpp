// Where a draw call lands on the screen; see ScreenFootprint.h.
#include "Graphics/ScreenFootprint.h"

#include "Core/ScreenTrail.h"
#include "Core/Vector.h"
#include "Graphics/Graphics.h"
#include "Graphics/WindowTransform.h"

namespace
{
bool OnScreen()
{
    CGraphics* graphics = CGraphics::Exists();
    return graphics && graphics->GetBoundFramebuffer() == 0;
}

// Marks the triangles of `count` vertices (or indices into them) of
// `positions`, vertex i at positions + i * stride, of any number type.
template <typename T>
void Mark(const T* positions, int components, size_t stride, const uint16_t* indices, size_t count, GLenum mode)
{
    if (count == 0 || !OnScreen() || CScreenTrail::IsWhole())
        return;
    // Outside a frame nothing says what the screen held before.
    if (!CScreenTrail::IsFollowing() || !positions || (components != 2 && components != 3) ||
        (mode != GL_TRIANGLES && mode != GL_TRIANGLE_FAN && mode != GL_TRIANGLE_STRIP))
    {
        CScreenTrail::MarkWhole();
        return;
    }
    const CWindowTransform transform;
    bool placed = true;
    const auto window = [&](size_t i) {
        const T* p = positions + (indices ? indices[i] : i) * stride;
        const float z = components == 3 ? static_cast<float>(p[2]) : 0.0f;
        Vector2<float> at(0.0f, 0.0f);
        // Behind the eye a vertex has no place on the screen.
        if (!transform.ToWindow(Vector3<float>(static_cast<float>(p[0]), static_cast<float>(p[1]), z), at))
            placed = false;
        return at;
    };
    for (size_t i = 2; i < count; i += mode == GL_TRIANGLES ? 3 : 1)
    {
        const size_t a = mode == GL_TRIANGLE_FAN ? 0 : i - 2;
        const Vector2<float> pa = window(a), pb = window(i - 1), pc = window(i);
        if (!placed)
        {
            CScreenTrail::MarkWhole();
            return;
        }
        CScreenTrail::MarkTriangle(pa, pb, pc);
    }
    // Where it lands on what a holder left, the picture comes first.
    CScreenTrail::RestoreEntered();
}
} // namespace

void CScreenFootprint::NoteWhole()
{
    if (OnScreen())
        CScreenTrail::MarkWhole();
}

void CScreenFootprint::Note(const float* positions, int components, size_t stride, const uint16_t* indices,
                            size_t count, GLenum mode)
{
    Mark(positions, components, stride, indices, count, mode);
}

void CScreenFootprint::Note(const int16_t* positions, int components, size_t stride, const uint16_t* indices,
                            size_t count, GLenum mode)
{
    Mark(positions, components, stride, indices, count, mode);
}
