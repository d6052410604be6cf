// CPanePicture: a pane's shadow and body kept in a render target while the
// pane holds still, shown as one textured quad. On a software rasteriser a
// pane costs the processor every pixel of its shadow, card, glows and glyphs
// each frame; the kept picture costs one quad of its size.
//
// The picture holds the pane alone, never what lies beneath: it is drawn
// into a clear target with every blend keeping its coverage in the alpha, so
// its colour is premultiplied, and laid over the screen with ONE,
// ONE_MINUS_SRC_ALPHA, which gives what the pane drawn live gives. A pane that
// draws with a blend the picture cannot reproduce is drawn live.
//
// The picture is drawn afresh when the pane's look changes (a new layout or
// text, a colour, a place, a scale, the view), when its target was lost (the
// GL context, a new video mode), and not while the pane moves: a transition,
// a pane changing on every frame, or an element that animates by itself is
// drawn live until it holds still again.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"
#include "Graphics/Texture.h"
#include "Markup/Look.h"

class CDivPane;

class CPanePicture
{
public:
    CPanePicture() = default;
    ~CPanePicture();
    CPanePicture(const CPanePicture&) = delete;
    CPanePicture& operator=(const CPanePicture&) = delete;

    // Shows the pane's shadow and body from the kept picture, drawing the
    // picture afresh first when needed; false when the pane is to be drawn
    // live this frame (nothing was drawn).
    bool Draw(CDivPane& pane);
    // Lets the render target go; the next draw makes it again.
    void Release();

    // How many times the picture was drawn afresh.
    int GetRenders() const { return m_renders; }
    // Whether the last draw showed the kept picture.
    bool WasShown() const { return m_lastFrame != kLive; }

private:
    static bool DrawsToScreen();
    // Draws the pane into the target over `rect` (screen pixels from the top
    // left); false when it cannot stand for the live pane there.
    enum class Rendered;
    Rendered Render(CDivPane& pane, const Vector4<int>& rect);
    // Whether the target's outermost texels are clear on every side of
    // `rect` that lies inside the screen: nothing reaches beyond them.
    bool EdgesClear(const Vector4<int>& rect, const Vector2<int>& screen);

    CRefPtr<CTexture> m_texture;
    Vector2<int> m_size{0, 0};
    CQuadList m_quad;
    // Where the picture lies on the screen, and the room around the pane's
    // box that it last needed.
    Vector4<int> m_rect;
    int m_margin = 4;
    CLook m_drawn;
    CLook m_previous;
    // A look that drew with what the picture cannot reproduce.
    CLook m_refused;
    bool m_valid = false;
    enum LastFrame
    {
        kShown,
        kRendered,
        kLive,
    };
    LastFrame m_lastFrame = kLive;
    int m_renders = 0;
};
