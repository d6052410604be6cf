// The replay on screen; see ReplayScreen.h.
#include "Game/ReplayScreen.h"

#include "Shell/Plovik.h"
#include "Audio/Audio.h"
#include "Graphics/Border.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"
#include "Graphics/Imposter.h"
#include "Pond/Layer.h"
#include "Pond/Petals.h"
#include "Pond/Pond.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Replay.h"

#include <cmath>

namespace
{
// Draws the wiped picture first, its two edge strips next and the button last, so the button lies
// over the picture. Positions, colours and sizes all come from the look; nothing is kept between
// calls.
void DrawReplay(const CReplayLook& look)
{
    CView view = CView::PushScreen();
    CMaterialSet* materials = CMaterialSet::Get();
    CGraphics* graphics = CGraphics::Get();
    CRefPtr<CTexture> picture = CTextureSet::Get()->FindOrLoad("_replay");
    // The same validity test as replayPictureReady: with no picture taken, or after its release,
    // the wipe and its edges are left out and the button is drawn alone.
    if (look.picture && picture && picture->IsValid())
    {
        const Vector4<float> uv = look.wipeUv;
        graphics->DrawQuad(Vector2<float>(), look.wipe, materials->FindMaterial("_replay").Get(), look.colour, uv, 0.0f);
        const float e = look.edgeHeight;
        // The strips meet at edgeY, each half of edgeHeight: with edgeY 200 and edgeHeight 32,
        // this one covers 184 to 200 and the next 200 to 216.
        graphics->DrawQuad(Vector2<float>(0.0f, look.edgeY), Vector4<float>(0.0f, -0.5f * e, look.width, 0.0f),
                           materials->FindMaterial("replayedge0").Get(), look.colour, Vector4<float>(0, 0, 1, 1), 0.0f);
        graphics->DrawQuad(Vector2<float>(0.0f, look.edgeY), Vector4<float>(0.0f, 0.0f, look.width, 0.5f * e),
                           materials->FindMaterial("replayedge1").Get(), look.colour, Vector4<float>(0, 0, 1, 1), 0.0f);
    }
    CRefPtr<CMaterial> button = materials->FindMaterial(look.buttonMaterial);
    const float r = look.buttonRadius;
    // One pass per whole unit of brightness: above 1 the button glows.
    for (float left = look.brightness; left > 0.0f; left -= 1.0f)
    {
        // The last pass carries the remainder: a brightness of 1.5 draws at 1.0, then at 0.5; 0 or
        // less draws no button.
        const float a = std::fmin(left, 1.0f);
        graphics->DrawQuad(look.buttonPosition, Vector4<float>(-r, -r, r, r), button.Get(), Vector4<float>(a, a, a, a),
                           Vector4<float>(0, 0, 1, 1), 0.0f);
    }
}

// Connect returns nothing, so the comma supplies the value that lets a static's initialiser run
// it.
const bool s_connected = (CReplayScreen::Connect(), true);
} // namespace

void CReplayScreen::Connect()
{
    // Held by reference, so the assignments land in the puzzle's own hooks. The lambdas capture
    // nothing and look up their singletons when called, as those need not exist yet while Connect
    // runs.
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.playSound = [](const char* name) {
        if (CAudio* audio = CAudio::Exists())
            audio->PlaySound(name);
    };
    // The picture is the petals' impostor's to take. Without one (the
    // petals' backdrop already gone) the replay still plays, unwiped: a
    // button that does nothing would leave the player wondering.
    hooks.captureReplay = [] {
        CPetals* petals = CPetals::Exists();
        CImposter* imposter = petals ? petals->GetImposter() : nullptr;
        if (imposter)
        {
            // Let go before the new capture is asked for, or replayPictureReady could answer for
            // the previous replay's picture.
            if (CRefPtr<CTexture> picture = CTextureSet::Get()->FindOrLoad("_replay"))
                picture->ReleaseGL();
            imposter->RequestCapture("_replay");
        }
        return true;
    };
    hooks.replayPictureReady = [] {
        CRefPtr<CTexture> picture = CTextureSet::Get()->FindOrLoad("_replay");
        return picture && picture->IsValid();
    };
    hooks.releaseReplayPicture = [] {
        if (CRefPtr<CTexture> picture = CTextureSet::Get()->FindOrLoad("_replay"))
            picture->ReleaseGL();
    };
    hooks.drawReplay = [](const CReplayLook& look) { DrawReplay(look); };
    hooks.drawBorder = [] {
        if (CBorder* border = CBorder::Exists())
            border->Draw();
    };
    hooks.viewSize = [] {
        const Vector2<int> size = CPlovik::Get()->GetViewSize();
        return Vector2<float>(static_cast<float>(size.x), static_cast<float>(size.y));
    };
    hooks.pictureRect = [] {
        // The viewport's z and w are a width and a height, not a far corner as in the quads of
        // DrawReplay.
        const Vector4<int>& viewport = CView::Default().GetViewport();
        return Vector4<float>(static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                              static_cast<float>(viewport.z), static_cast<float>(viewport.w));
    };
    hooks.showOverlayLayer = [](bool shown) {
        CPond* pond = CPond::GetCurrent();
        CLayer* overlay = pond ? pond->FindLayer("overlay") : nullptr;
        if (overlay)
            overlay->SetVisible(shown);
        // Tells whether the layer was found, not whether it is visible: hiding it also returns
        // true, while no current pond or no such layer gives false.
        return overlay != nullptr;
    };
}
