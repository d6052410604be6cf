// The hooks by which the puzzle opens its menus with the page flip: "ingame"
// and "wingame", their elements switched on and off, the next puzzle loaded
// when the win menu turns away, and the relief of the board.
#include "Game/ScreenFlip.h"
#include "Markup/DivDaisy.h"
#include "Markup/DivPane.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/PuzzleLoader.h"

namespace
{
// What the game does in place of a menu that cannot be shown, for its line:
// the in-game menu's way out, or the win menu's way on.
std::string Instead(const std::string& pane)
{
    return pane == "wingame" ? "the game hops on without it" : "the game goes back to the pond";
}

// The flip the puzzle started last, by its start count; 0 when the last
// start was refused.
int s_started = 0;

// The pane of the flip the puzzle started, while that flip runs.
CDivPane* StartedPane()
{
    CScreenFlip* flip = CScreenFlip::Exists();
    if (!flip || s_started == 0 || flip->GetStartCount() != s_started)
        return nullptr;
    return flip->GetPane();
}

void Install()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.startFlip = [](const std::string& name) {
        s_started = 0;
        const CRefPtr<CDivPane> pane = CDivPane::Load(name);
        if (!pane->IsUsable(Instead(name)))
            return CPuzzleHooks::FlipStart::Unusable;
        CScreenFlip* flip = CScreenFlip::Get();
        s_started = flip->Start(pane, CScreenFlip::kIn) ? flip->GetStartCount() : 0;
        return s_started != 0 ? CPuzzleHooks::FlipStart::Shown : CPuzzleHooks::FlipStart::Busy;
    };
    hooks.setFlipLoader = [](const std::string& puzzle) {
        if (CDivPane* pane = StartedPane())
            CScreenFlip::Get()->SetPending(new CPuzzleLoader(puzzle), pane);
    };
    hooks.setFlipElement = [](const std::string& element, bool on) {
        if (CDivPane* pane = StartedPane())
            if (CDiv* div = pane->FindById(element))
                div->SetVisible(on);
    };
    hooks.finishFlip = [] {
        if (CScreenFlip* flip = CScreenFlip::Exists())
            flip->Finish();
    };
    hooks.setFlipVertices = [](int picture, const std::vector<CEmbossPoint>& points) {
        std::vector<CDimple> dimples;
        for (const CEmbossPoint& p : points)
            dimples.push_back(CDimple{p.position.x, p.position.y, p.radius, 0.0f, 0.0f, p.height});
        CScreenFlip::Get()->SetDimples(picture, dimples);
    };
    hooks.hasFlipPane = [] {
        CScreenFlip* flip = CScreenFlip::Exists();
        return flip && flip->GetPane();
    };
    hooks.resetPane = [] {
        if (CScreenFlip* flip = CScreenFlip::Exists())
            if (CDivPane* pane = flip->GetPane())
            {
                pane->Rebuild();
                if (auto* daisy = dynamic_cast<CDivDaisy*>(pane->FindById("daisy")))
                    daisy->GrowBackFull();
            }
    };
}

const bool s_installed = (Install(), true);
} // namespace
