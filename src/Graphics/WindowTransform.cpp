// The GL's transform to window pixels; see WindowTransform.h.
#include "Graphics/WindowTransform.h"

#include <GLES/gl.h>

CWindowTransform::CWindowTransform()
{
    // Matrix4 takes points as rows, so the product reads the other way.
    Matrix4 modelView, projection;
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_transform.SetProduct(modelView, projection);
    for (int i = 0; i < 4; ++i)
        m_viewport[i] = static_cast<float>(viewport[i]);
}

bool CWindowTransform::ToWindow(const Vector3<float>& p, Vector2<float>& window) const
{
    const float* m = m_transform.m;
    const Vector3<float> clip = m_transform.TransformPoint(p);
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (!(w > 1e-6f))
        return false;
    window = Vector2<float>(m_viewport[0] + (clip.x / w + 1.0f) * 0.5f * m_viewport[2],
                            m_viewport[1] + (clip.y / w + 1.0f) * 0.5f * m_viewport[3]);
    return true;
}
