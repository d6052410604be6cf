// Drawing into a texture: a CRenderScope on the stack makes a render-target
// texture (kind 1 or 2) the drawing target with a view onto its image part,
// and restores the previous target and view when it ends. When the target
// cannot be made, drawing inside the scope goes on to the previous target.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

class CDrawRecording;

class CRenderScope
{
public:
    // `view` is the rectangle (left, top, width, height) of view units the
    // texture shows; mode 1 draws into the texture, 2 into the second texture
    // of a double-buffered one (sampled once the scope ends).
    CRenderScope(CTexture* texture, const Vector4<float>& view, int mode = 1);
    ~CRenderScope();
    CRenderScope(const CRenderScope&) = delete;
    CRenderScope& operator=(const CRenderScope&) = delete;

    // Whether drawing goes into the texture.
    bool IsBound() const { return m_bound; }

    // The viewport of a render target's image part (0, 0, 1, 1 without a
    // texture); realises the target first, as its storage decides the answer.
    static Vector4<int> TargetViewport(CTexture* texture);

private:
    CRefPtr<CTexture> m_texture;
    CView m_view;
    int m_mode;
    CDrawRecording* m_recording;
    bool m_bound = false;
};
