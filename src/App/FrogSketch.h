// A plain picture of the frog, drawn until the frog's body exists: the
// skeleton's bones as green limbs over the pond's board and its feet as dark
// pads, a held foot lit, and the cells it may land on marked. It reads the
// live skeleton and puzzle each frame and keeps nothing of its own.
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
    void Bar(const Vector2<float>& a, const Vector2<float>& b, float width, const Vector4<float>& colour);

    CWeakPtr<CBase> m_skeleton;
    CQuadList m_quads;
    int m_count = 0;
};
