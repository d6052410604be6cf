// The in-game pane over the puzzle; see InGamePane.h.
#include "Game/InGamePane.h"

#include "Markup/DivPane.h"

// Loads the score card when Init runs, registers it and this object with the scope, and passes
// Draw on to it.
REGISTER_SINGLETON(CInGamePane, "maingame", 60)

CInGamePane::CInGamePane() = default;

CInGamePane::~CInGamePane() = default;

CBase* CInGamePane::Init()
{
    m_pane = CDivPane::Load("statcard");
    m_pane->Register("maingame", "ui");
    RegisterIn("maingame", "ui");
    return this;
}

void CInGamePane::Draw()
{
    if (m_pane)
        m_pane->Draw();
}
