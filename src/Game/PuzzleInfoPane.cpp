// The puzzle information pane of the front end; see PuzzleInfoPane.h.
#include "Game/PuzzleInfoPane.h"

#include "Core/ControlEvent.h"
#include "Core/Delay.h"
#include "Markup/DivPane.h"
#include "Pond/LayerSmallFront.h"
#include "Puzzle/PuzzleLoader.h"

REGISTER_SINGLETON(CPuzzleInfoPane, "frontend", 60)

namespace
{
// The grid's taps open this pane.
const bool s_connected = (CLayerSmallFront::SetOpenInfo([](const std::string& name, bool solved) {
                              CPuzzleInfoPane::Get()->Open(name, solved);
                          }),
                          true);
} // namespace

CPuzzleInfoPane::CPuzzleInfoPane() = default;

CPuzzleInfoPane::~CPuzzleInfoPane()
{
    if (m_pane)
        m_pane->SetActive(false);
}

CBase* CPuzzleInfoPane::Init()
{
    // Ahead of the modal pane, so its buttons' commands reach us.
    CControl::Register("frontend", "app");
    RegisterIn("frontend", "ui");
    return this;
}

void CPuzzleInfoPane::Open(const std::string& name, bool solved)
{
    if (m_pane)
        m_pane->SetActive(false);
    m_puzzle = name;
    m_pane = CDivPane::Load("puzzle");
    m_pane->Register("frontend", "modal");
    m_closing = false;
    if (!solved)
    {
        CDiv* best = m_pane->GetOrCreateById("best");
        best->SetColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        best->SetShadowColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        CDiv* unsolved = m_pane->GetOrCreateById("unsolved");
        Vector4<float> colour = unsolved->GetColour();
        colour.w *= 0.5f;
        unsolved->SetColour(colour);
    }
}

void CPuzzleInfoPane::Close()
{
    if (!m_pane || m_closing)
        return;
    m_pane->StartTransition(false);
    m_closing = true;
}

void CPuzzleInfoPane::Draw()
{
    if (m_closing && m_pane && !m_pane->IsAnimating())
    {
        m_pane->SetActive(false);
        m_pane.Reset();
        m_closing = false;
    }
    if (m_pane)
        m_pane->Draw();
}

bool CPuzzleInfoPane::OnCommand(const CControlEvent& e)
{
    if (e.IsCommand("playpuzzle"))
    {
        if (!IsOpen())
            return true;
        // The switch of modes waits for the next frame, out of the delivery
        // of this command.
        CRefPtr<CCallback> loader(new CPuzzleLoader(m_puzzle));
        CDelay::Get()->Add(0, loader.Get());
        Close();
        return true;
    }
    if (e.IsCommand("closepuzzle") || (e.IsCommand("cancel") && IsOpen()))
    {
        Close();
        return true;
    }
    return false;
}
