// CHintGhost: the picture of the hint, a shadow of the frog in the hinted
// stance laid over the board. The frog's silhouette in that stance is
// rendered once per hint into the render target "_hint" (half the view's
// size) and drawn with the board, darkening it like a shadow: the picture's
// clear colour (white, transparent) leaves the board as it is, the frog's
// shape multiplies it by the ghost colour. Lives with the scope "maingame".
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"
#include "Puzzle/Pose.h"

class CTexture;

class CHintGhost : public CBase, public CSingleton<CHintGhost>
{
public:
    CHintGhost();
    ~CHintGhost() override;

    // Renders the silhouette of `stance` in the current view into "_hint"
    // and places the ghost quad over what it covers. Without a frog or a pond
    // (a hint asked for while the puzzle's scene is still coming in) nothing
    // is drawn yet: the stance is kept for the next draw.
    void Render(CPose stance);
    // Draws the ghost with the board, moved by the board's offset; renders
    // first a kept stance, or one whose picture the GL lost.
    void Draw();

    CTexture* GetPicture() const { return m_picture.Get(); }
    // The ghost quad's rectangle (x0, y0, x1, y1) in board units; empty
    // (x1 <= x0) when the last stance drew nothing.
    Vector4<float> GetRect() const;

private:
    CRefPtr<CTexture> m_picture;
    CQuadList m_quads;
    bool m_drawn = false;
    // The stance last asked for, and whether its picture is still to draw.
    CPose m_stance;
    bool m_pending = false;
};
