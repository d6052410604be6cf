// CBackdropShow: puts the pond's kept picture on the screen: all of it, or,
// while the window keeps its back buffer, only where the picture changed or
// something was drawn over it since it was last shown (see
// Core/ScreenTrail.h); and shows it again from inside other drawing where a
// holder of the screen asks.
#pragma once

#include "Core/Vector.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <vector>

class CBackdropPixels;
class CTexture;

class CBackdropShow
{
public:
    // What of the picture was drawn afresh this frame: nothing, some areas,
    // or all of it.
    enum Rendered
    {
        kNoneRendered,
        kAreasRendered,
        kWholeRendered,
    };

    // The picture to show from now on (the backdrop holds it).
    void SetPicture(CTexture* picture);
    // Lets the picture go: it can no longer be shown again.
    void Release();

    // Puts the picture on the screen. `areas` were drawn afresh when
    // `rendered` says so, and `folded` (empty when nothing) took a part of
    // the overlay in this frame.
    void Show(const CBackdropPixels& pixels, Rendered rendered, const std::vector<Vector4<int>>& areas,
              const Vector4<int>& folded);
    // How many of its pixels the last show put on the screen.
    int64_t GetPixelsShown() const { return m_pixelsShown; }

private:
    // The parts of the picture to show (x, y from the bottom, width, height
    // in the picture's pixels); false when the whole picture is to be shown.
    bool Parts(const CBackdropPixels& pixels, Rendered rendered, const std::vector<Vector4<int>>& areas,
               const Vector4<int>& folded, std::vector<Vector4<int>>& parts) const;
    // Shows the picture again over rectangles of the screen, from inside
    // other drawing (the screen trail's restorer).
    static bool ShowAgain(void* owner, const std::vector<Vector4<int>>& rectangles);

    CTexture* m_picture = nullptr;
    CQuadList m_quad;
    // The parts of the picture shown this frame, when not all of it.
    CQuadList m_parts;
    int64_t m_pixelsShown = 0;
    // Where and how the picture was last shown: while that holds and the
    // back buffer is kept, the screen still shows it wherever nothing was
    // drawn since.
    bool m_shownValid = false;
    Vector4<int> m_shownPort{0, 0, 0, 0};
    Vector4<float> m_shownView{0.0f, 0.0f, 0.0f, 0.0f};
    int m_shownInset = 0;
};
