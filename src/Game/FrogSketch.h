// Marks the cells a held foot may land on, under the frog, until the pond's
// board lights them itself. It reads the live skeleton each frame and keeps
// nothing of its own.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/WeakPtr.h"
#include "Core/Drawing.h"
#include "Graphics/QuadList.h"

class CSkeleton;

class CFrogSketch : public CBase, public CDrawing
{
public:
    explicit CFrogSketch(CSkeleton& skeleton);

    void Draw() override;

private:
    void Square(const Vector2<float>& centre, float half, const Vector4<float>& colour);

    CWeakPtr<CBase> m_skeleton;
    CQuadList m_quads;
    int m_count = 0;
};
