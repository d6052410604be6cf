// The hints on screen; see HintsScreen.h.
#include "App/HintsScreen.h"

#include "Core/RefPtr.h"
#include "Core/Rules.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Pond/Frog.h"
#include "Pond/Layer.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"
#include "Puzzle/Hints.h"
#include "Puzzle/Puzzle.h"

#include <GLES/gl.h>

#include <cmath>

namespace
{
// The stance the ghost shows; none until the hints ask for one.
CPose s_ghost;

// The ghost is the frog's silhouette in the hinted stance, laid over the
// board like a shadow: the silhouette marks the depth buffer, and one dark
// quad multiplies the board where it is marked, so overlapping limbs do not
// darken twice.
void DrawGhost()
{
    CFrog* frog = CFrog::Exists();
    CPond* pond = CPond::GetCurrent();
    if (!frog || !pond || s_ghost.IsNone())
        return;
    CRefPtr<CMaterial> shade = CMaterialSet::Get()->FindMaterial("frogshadow");
    if (!shade)
        return;
    const Vector4<float>& v = CView::Default().GetView();
    Vector4<float> bounds(v.x + v.z, v.y + v.w, v.x, v.y);
    CGraphics::Get()->ClearDepth(0.0f);
    frog->DrawPose(s_ghost, &bounds);
    if (bounds.z <= bounds.x || bounds.w <= bounds.y)
        return;
    Vector2<float> offset;
    if (CLayer* board = pond->FindLayer("board"))
        offset = board->GetOffset();
    // A slow breath, so the ghost reads as a suggestion, not a frog.
    const float pulse = 0.5f + 0.5f * CGraphics::Pulse();
    const float k = 0.55f + 0.12f * pulse;
    CGraphics::Get()->DrawQuad3(Vector3<float>(offset.x, offset.y, 0.1f), bounds, shade.Get(),
                                Vector4<float>(k, k * 1.06f, k * 1.12f, 1.0f), Vector4<float>(0, 0, 1, 1), 0.0f);
}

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
    hooks.renderHint = [](CPose stance) { s_ghost = stance; };
    hooks.drawHintGhost = [] { DrawGhost(); };
    hooks.drawHintButton = [](const Vector2<float>& position, float alpha) { DrawButton(position, alpha); };
    CPondCreatures::Get().drawHintGhost = [] {
        if (CHints* hints = CHints::Exists())
            hints->DrawGhost();
    };
}
