// The puzzle information card of the front end; see PuzzleInfoPane.h.
#include "Game/PuzzleInfoPane.h"

#include "Game/ScreenFlip.h"
#include "Core/ControlEvent.h"
#include "Core/Delay.h"
#include "Core/Game.h"
#include "Markup/DivPane.h"
#include "Pond/LayerSmallFront.h"
#include "Puzzle/PuzzleLoader.h"

REGISTER_SINGLETON(CPuzzleInfoPane, "frontend", 60)

namespace
{
// The grid's taps open the card.
const bool s_connected = (CLayerSmallFront::SetOpenInfo([](const std::string& name, bool solved) {
                              CPuzzleInfoPane::Get()->Open(name, solved);
                          }),
                          true);
} // namespace

CPuzzleInfoPane::CPuzzleInfoPane() = default;

CPuzzleInfoPane::~CPuzzleInfoPane() = default;

CBase* CPuzzleInfoPane::Init()
{
    // Ahead of the flip's pane, and heard whichever mode is current.
    CControl::Register("global", "app");
    return this;
}

CDivPane* CPuzzleInfoPane::GetPane() const
{
    CScreenFlip* flip = CScreenFlip::Exists();
    if (!flip || m_flip == 0 || flip->GetStartCount() != m_flip)
        return nullptr;
    return flip->GetPane();
}

void CPuzzleInfoPane::Open(const std::string& name, bool solved)
{
    CScreenFlip* flip = CScreenFlip::Get();
    if (flip->GetState() != CScreenFlip::kIdle)
        return;
    CRefPtr<CDivPane> card = CDivPane::Load("puzzle");
    if (!card->IsUsable("the puzzle is played without it"))
    {
        // The card's play button, taken at once: a card with no way on or
        // back would hold the grid for good. Run from the queue, as the
        // flip's own loader is, not from inside the grid's tap.
        CDelay::Get()->Add(0, new CPuzzleLoader(name));
        return;
    }
    CRefPtr<CDivPane> pane = flip->Start(card, CScreenFlip::kIn);
    if (!pane)
        return;
    m_puzzle = name;
    m_flip = flip->GetStartCount();
    flip->SetPending(new CPuzzleLoader(name), pane.Get());
    if (!solved)
    {
        CDiv* best = pane->GetOrCreateById("best");
        best->SetColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        best->SetShadowColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        CDiv* unsolved = pane->GetOrCreateById("unsolved");
        Vector4<float> colour = unsolved->GetColour();
        colour.w *= 0.5f;
        unsolved->SetColour(colour);
    }
}

bool CPuzzleInfoPane::OnCommand(const CControlEvent& e)
{
    const bool play = e.IsCommand("playpuzzle");
    if (!play && !e.IsCommand("closepuzzle"))
        return false;
    // A stale button of a card no longer up does nothing.
    if (!GetPane())
        return true;
    if (play)
        CScreenFlip::Get()->Finish();
    else
        // The puzzle ends the flip and leaves for the grid.
        CGame::Get()->PostMessage("_abandon", "");
    return true;
}
