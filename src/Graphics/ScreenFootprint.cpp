// Where a draw call lands on the screen; see ScreenFootprint.h.
#include "Graphics/ScreenFootprint.h"

#include "Core/Matrix.h"
#include "Core/ScreenTrail.h"
#include "Core/Vector.h"
#include "Graphics/Graphics.h"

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
    // The GL's own transform, the projection after the model-view matrix
    // (Matrix4 takes points as rows, so the product reads the other way).
    Matrix4 modelView, projection, m;
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetIntegerv(GL_VIEWPORT, viewport);
    m.SetProduct(modelView, projection);

    bool placed = true;
    const auto window = [&](size_t i) {
        const T* p = positions + (indices ? indices[i] : i) * stride;
        const float x = static_cast<float>(p[0]), y = static_cast<float>(p[1]);
        const float z = components == 3 ? static_cast<float>(p[2]) : 0.0f;
        const Vector3<float> clip = m.TransformPoint(Vector3<float>(x, y, z));
        const float w = m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15];
        // Behind the eye a vertex has no place on the screen.
        if (!(w > 1e-6f))
            placed = false;
        const float left = static_cast<float>(viewport[0]), bottom = static_cast<float>(viewport[1]);
        const float width = static_cast<float>(viewport[2]), height = static_cast<float>(viewport[3]);
        return Vector2<float>(left + (clip.x / w + 1.0f) * 0.5f * width, bottom + (clip.y / w + 1.0f) * 0.5f * height);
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
