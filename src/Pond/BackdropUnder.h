// CBackdropUnder: the pond's kept picture as it would be without the kept
// overlay, where that lies and a margin around: copied as the overlay goes
// in and again wherever the layers are drawn afresh there, put back as the
// overlay comes out or under a part of it laid live.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"
#include "Graphics/Texture.h"

class CBackdropPixels;

class CBackdropUnder
{
public:
    // Lets the copy go, GL objects and all.
    void Release();

    // Within a render of the picture, an overlay about to go in over `area`,
    // of which `clipped` lies in sight (`inner`): readies the copy to hold
    // that part and a margin around, and copies what the picture holds there
    // now (its pixels at `port`'s corner in the target).
    void Take(const Vector4<int>& area, const Vector4<int>& clipped, const Vector4<int>& inner, int pictureWidth,
              const Vector4<int>& port);
    // Within a render, copies what the picture holds now in `area` into the
    // part of the copy it shares.
    void Keep(const Vector4<int>& area, const Vector4<int>& port);
    // Onto the picture or the screen: lays what the copy holds of `area` back
    // over it; false when it does not hold all of it.
    bool PutBack(const Vector4<int>& area, const CBackdropPixels& pixels);

    // Whether the copy holds what lies under the overlay the picture holds.
    bool IsValid() const { return m_valid; }
    // The copy is spent, or stale: it holds nothing until the next Take.
    void Drop() { m_valid = false; }
    // Where the overlay lay when the copy was taken, and the part of the
    // picture the copy holds (x, y from the bottom, width, height).
    const Vector4<int>& GetArea() const { return m_area; }
    Vector4<int> Cover() const;

private:
    // Readies the texture to hold the part `area` of the picture; false when
    // it cannot.
    bool Make(const Vector4<int>& area);

    CRefPtr<CTexture> m_texture;
    CQuadList m_quad;
    Vector4<int> m_area{0, 0, 0, 0};
    // The corner of the picture the copy starts at.
    Vector2<int> m_at{0, 0};
    bool m_valid = false;
};
