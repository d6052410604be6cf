// The hints on screen; see HintsScreen.h.
#include "Game/HintsScreen.h"

#include "Game/HintGhost.h"

#include "Core/RefPtr.h"
#include "Core/Rules.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Pond/PondCreatures.h"
#include "Puzzle/Hints.h"
#include "Puzzle/Puzzle.h"

#include <cmath>

namespace
{
void DrawButton(const Vector2<float>& position, float alpha)
{
    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial("hint");
    CView view = CView::PushScreen();
    const float r = CRules::Get()->FindFloat("hints/buttonradius");
    // One pass per whole unit of alpha: above 1 the button glows.
    for (float left = alpha; left > 0.0f; left -= 1.0f)
    {
        const float a = std::fmin(left, 1.0f);
        CGraphics::Get()->DrawQuad(position, Vector4<float>(-r, -r, r, r), material.Get(), Vector4<float>(a, a, a, a),
                                   Vector4<float>(0, 0, 1, 1), 0.0f);
    }
}

const bool s_connected = (CHintsScreen::Connect(), true);
} // namespace

void CHintsScreen::Connect()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.viewToScreen = [](const Vector2<float>& p) { return CView::Current().ViewToScreen(p); };
    // The hint picture is the frog's silhouette in the hinted stance, drawn
    // with the board.
    hooks.renderHint = [](CPose stance) { CHintGhost::Get()->Render(stance); };
    hooks.drawHintGhost = [] {
        if (CHintGhost* ghost = CHintGhost::Exists())
            ghost->Draw();
    };
    hooks.drawHintButton = [](const Vector2<float>& position, float alpha) { DrawButton(position, alpha); };
    CPondCreatures::Get().drawHintGhost = [] {
        if (CHints* hints = CHints::Exists())
            hints->DrawGhost();
    };
}
