// CWindowTransform: the GL's own transform at one moment, its projection
// after the model-view matrix and then the viewport, taking points in the
// model-view's units to window pixels.
#pragma once

#include "Core/Matrix.h"
#include "Core/Vector.h"

class CWindowTransform
{
public:
    // Reads the matrices and the viewport as they are now.
    CWindowTransform();

    // Where `p` lands, in pixels from the window's bottom left; false when it
    // lies behind the eye and has no place there.
    bool ToWindow(const Vector3<float>& p, Vector2<float>& window) const;

private:
    Matrix4 m_transform;
    float m_viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
