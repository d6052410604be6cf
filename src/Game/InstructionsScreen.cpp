// The tutorial on screen; see InstructionsScreen.h.
#include "Game/InstructionsScreen.h"

#include "Shell/Input.h"
#include "Core/Game.h"
#include "Core/ScopeContext.h"
#include "Game/ScreenFlip.h"
#include "Graphics/Graphics.h"
#include "Graphics/Imposter.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/View.h"
#include "Markup/DivPane.h"
#include "Puzzle/Instructions.h"
#include "Puzzle/Puzzle.h"

#include <algorithm>
#include <optional>

namespace
{
// Fills the puzzle's hooks with functions that reach the pointer, the panes, the blur and the
// finger sprite. The puzzle side holds panes and imposters only as CBase, so the hooks that
// receive one cast it back first, and a null or a different type makes them do nothing or return a
// default. The hooks are set during static initialisation, and the singletons they use are looked
// up at each call, not when connecting.
CDivPane* AsPane(CBase* pane)
{
    return dynamic_cast<CDivPane*>(pane);
}

// The finger's sprite, sharper when it touches and softer as it lifts.
void DrawFinger(const CFingerLook& finger)
{
    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial(finger.material);
    CView view = CView::PushScreen();
    const Vector4<float> rect(finger.extent.x * finger.scale, finger.extent.y * finger.scale,
                              finger.extent.z * finger.scale, finger.extent.w * finger.scale);
    // The shadow goes first so that the finger covers it. Its bias is fixed at 1.5, while the
    // finger's follows its height: 0.5 gives 0.75, and a negative height is clamped to 0. Each
    // change is undone with the value it returned, so that later draws are not blurred as well.
    std::optional<float> saved = COpenGL::SetLodBias(1.5f);
    CGraphics::Get()->DrawQuad(finger.shadowPosition, rect, material.Get(), Vector4<float>(0.0f, 0.0f, 0.0f, 0.5f),
                               finger.uvs, finger.shadowRotation);
    COpenGL::RestoreLodBias(saved);
    // A higher finger is blurrier.
    saved = COpenGL::SetLodBias(1.5f * std::max(finger.height, 0.0f));
    CGraphics::Get()->DrawQuad(finger.position, rect, material.Get(), finger.colour, finger.uvs, finger.rotation);
    COpenGL::RestoreLodBias(saved);
}

const bool s_connected = (CInstructionsScreen::Connect(), true);
} // namespace

void CInstructionsScreen::Connect()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.blockPointer = [](const void* holder, bool blocked) { CInput::Get()->SetBlocked(holder, blocked); };
    hooks.pointerButtons = [] { return CInput::Get()->GetButtons(); };
    hooks.setPointerButtons = [](uint8_t mask, bool on) { CInput::Get()->SetFlags(mask, on); };
    hooks.setPointerPosition = [](const Vector2<float>& at) { CInput::Get()->SetPosition(at); };

    hooks.openPane = [](CXmlNode* element) -> CRefPtr<CBase> {
        CRefPtr<CDivPane> pane = CDivPane::Create(element);
        if (!pane)
            return CRefPtr<CBase>();
        // Timed by the "global" clock: a step that holds play still shows
        // its pane coming in.
        if (CGame* game = CGame::Exists())
            pane->SetScheduler(game->GetGlobalContext()->GetOrCreateScheduler());
        return CRefPtr<CBase>(pane.Get());
    };
    hooks.closePane = [](CBase* pane) {
        // This only starts the closing transition and doesn't wait for it; paneAnimating and
        // paneProgress let the caller follow it.
        if (CDivPane* p = AsPane(pane))
            p->StartTransition(false);
    };
    hooks.paneAnimating = [](CBase* pane) {
        CDivPane* p = AsPane(pane);
        return p && p->IsAnimating();
    };
    hooks.paneSettled = [](CBase* pane) {
        CDivPane* p = AsPane(pane);
        return p && p->IsSettled();
    };
    hooks.paneProgress = [](CBase* pane) {
        CDivPane* p = AsPane(pane);
        // Without a pane the progress counts as complete, so a caller waiting for 1 is not held
        // up. The two queries above answer false in that case.
        return p ? p->GetTransitionProgress() : 1.0f;
    };
    hooks.drawPane = [](CBase* pane) {
        if (CDivPane* p = AsPane(pane))
            p->Draw();
    };

    hooks.createImposter = []() -> CRefPtr<CBase> {
        CRefPtr<CImposter> imposter = CImposter::Create("popout", "_imposter");
        if (!imposter)
            return CRefPtr<CBase>();
        imposter->releaseOnOrientation = true;
        imposter->trackOrientation = true;
        return CRefPtr<CBase>(imposter.Get());
    };
    hooks.setBlur = [](CBase* imposter, float amount, float seconds) {
        if (CImposter* i = dynamic_cast<CImposter*>(imposter))
            i->SetBlur(amount, seconds);
    };
    hooks.drawFinger = [](const CFingerLook& finger) { DrawFinger(finger); };
    // No flip at all counts as not running, the same as an idle one.
    hooks.flipRunning = [] {
        CScreenFlip* flip = CScreenFlip::Exists();
        return flip && flip->GetState() != CScreenFlip::kIdle;
    };
}
