// Where a draw call lands on the screen; see ScreenFootprint.h.
#include "Graphics/ScreenFootprint.h"

#include "Core/ScreenTrail.h"
#include "Core/Vector.h"
#include "Graphics/Graphics.h"

namespace
{
// The product a * b of two column-major 4x4 matrices.
void Multiply(const GLfloat (&a)[16], const GLfloat (&b)[16], GLfloat (&out)[16])
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            GLfloat sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}
} // namespace

bool CScreenFootprint::OnScreen()
{
    CGraphics* graphics = CGraphics::Exists();
    return graphics && graphics->GetBoundFramebuffer() == 0;
}

void CScreenFootprint::NoteWhole()
{
    if (OnScreen())
        CScreenTrail::MarkWhole();
}

void CScreenFootprint::Note(const float* positions, int components, size_t stride, const uint16_t* indices,
                            size_t count, GLenum mode)
{
    if (!OnScreen() || CScreenTrail::IsWhole())
        return;
    // Outside a frame nothing says what the screen held before.
    if (!CScreenTrail::IsFollowing() || !positions || (components != 2 && components != 3) ||
        (mode != GL_TRIANGLES && mode != GL_TRIANGLE_FAN && mode != GL_TRIANGLE_STRIP))
    {
        CScreenTrail::MarkWhole();
        return;
    }
    GLfloat modelView[16], projection[16], m[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Multiply(projection, modelView, m);

    bool placed = true;
    const auto window = [&](size_t i) {
        const float* p = positions + (indices ? indices[i] : i) * stride;
        const float x = p[0], y = p[1], z = components == 3 ? p[2] : 0.0f;
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        // Behind the eye a vertex has no place on the screen.
        if (!(cw > 1e-6f))
            placed = false;
        return Vector2<float>(
            static_cast<float>(viewport[0]) + (cx / cw + 1.0f) * 0.5f * static_cast<float>(viewport[2]),
            static_cast<float>(viewport[1]) + (cy / cw + 1.0f) * 0.5f * static_cast<float>(viewport[3]));
    };
    const auto triangle = [&](size_t a, size_t b, size_t c) {
        const Vector2<float> pa = window(a), pb = window(b), pc = window(c);
        if (!placed)
            return false;
        CScreenTrail::MarkTriangle(pa, pb, pc);
        return true;
    };
    for (size_t i = 2; i < count; i += mode == GL_TRIANGLES ? 3 : 1)
    {
        const bool ok = mode == GL_TRIANGLE_FAN ? triangle(0, i - 1, i) : triangle(i - 2, i - 1, i);
        if (!ok)
        {
            CScreenTrail::MarkWhole();
            return;
        }
    }
}
