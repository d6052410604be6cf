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

#include <vector>

class CDivPane;

class CPanePicture
{
public:
    CPanePicture();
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
    // How many tiles the picture is kept in (see Tile), and the most pixels
    // a tile spans on a side (512; a test's small screen asks for less).
    size_t GetTileCount() const { return m_tiles.size(); }
    static void SetTileSide(int side) { s_tileSide = side > 0 ? side : 512; }

private:
    static bool DrawsToScreen();
    // Draws the pane into the target over `rect` (screen pixels from the top
    // left); false when it cannot stand for the live pane there.
    enum class Rendered;
    Rendered Render(CDivPane& pane, const Vector4<int>& rect);
    // Whether the bound target, which holds the part `tile` of the picture
    // `rect`, is clear in its outermost texels on every side of `rect` that
    // it holds and that lies inside the screen: nothing reaches beyond them.
    static bool EdgesClear(const Vector4<int>& rect, const Vector4<int>& tile, const Vector2<int>& screen);
    // Drawn live from now on: where the picture stood is shown again.
    void GoLive();
    // Makes the tiles for a picture over `rect` unless they are there.
    void MakeTiles(const Vector4<int>& rect);

    // The picture in tiles of at most s_tileSide pixels a side, each its own
    // render target over its part of the screen (pixels from the top left).
    // Storage is square and a power of two: a card 560 pixels wide kept
    // whole takes 1024 texels a side, four times its two tiles.
    struct Tile
    {
        CRefPtr<CTexture> texture;
        CQuadList quad;
        Vector4<int> rect;
    };
    static inline int s_tileSide = 512;
    std::vector<Tile> m_tiles;
    // The room around the pane's box that the picture last needed.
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
