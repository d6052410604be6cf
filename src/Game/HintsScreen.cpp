// The hints on screen; see HintsScreen.h.
#include "Game/HintsScreen.h"

#include "Core/RefPtr.h"
#include "Core/Rules.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"
#include "Puzzle/Hints.h"
#include "Puzzle/Puzzle.h"

#include <GLES/gl.h>

#include <cmath>

namespace
{
// Where the hint leads, over the board and its knobs: the footprint of the
// hint button on every knob that a foot of the hinted stance takes and the
// frog's stance does not, breathing slowly so that it reads as a
// suggestion. Drawn with the overlays, in the view the frog is drawn in; the
// frog's own silhouette in that stance is not drawn yet.
void DrawHintMarks()
{
    CPond* pond = CPond::GetCurrent();
    CPuzzle* puzzle = CPuzzle::Exists();
    CHints* hints = CHints::Exists();
    if (!pond || !puzzle || !hints || hints->GetHintStance() == CHints::kNone)
        return;
    const CPose ghost(hints->GetHintStance());
    CRefPtr<CMaterial> print = CMaterialSet::Get()->FindMaterial("hint");
    Vector2<float> offset;
    if (CLayer* board = pond->FindLayer("board"))
        offset = board->GetOffset();
    const CPose now = puzzle->GetCurrentPose();
    const float pulse = 0.5f + 0.5f * CGraphics::Pulse();
    CGraphics* graphics = CGraphics::Get();
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> cell = ghost.GetCell(foot);
        bool taken = false;
        for (unsigned other = 0; other < CPose::kFeet; ++other)
            taken = taken || now.GetCell(other) == cell;
        if (taken)
            continue;
        const Vector2<float> at(offset.x + static_cast<float>(cell.x), offset.y + static_cast<float>(cell.y));
        const float r = 0.38f + 0.05f * pulse;
        const float a = 0.7f + 0.3f * pulse;
        graphics->DrawQuad(at, Vector4<float>(-r, -r, r, r), print.Get(), Vector4<float>(a, a, a, a),
                           Vector4<float>(0, 0, 1, 1), 0.0f);
    }
}

void DrawButton(const Vector2<float>& position, float alpha)
{
    DrawHintMarks();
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
    // The hint picture is the frog's silhouette, not rendered yet.
    hooks.renderHint = [](CPose) {};
    // The board's ghost would be the frog's silhouette; the marks drawn with
    // the button show the way meanwhile.
    hooks.drawHintGhost = [] {};
    hooks.drawHintButton = [](const Vector2<float>& position, float alpha) { DrawButton(position, alpha); };
    CPondCreatures::Get().drawHintGhost = [] {
        if (CHints* hints = CHints::Exists())
            hints->DrawGhost();
    };
}
