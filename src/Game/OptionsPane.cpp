// The options pane and the button that opens it; see OptionsPane.h.
#include "Game/OptionsPane.h"

#include "Core/ControlEvent.h"
#include "Markup/DivPane.h"

// After the services of the "global" scope, before the start-up.
REGISTER_SINGLETON(COptionsPane, "global", 60)

COptionsPane::COptionsPane() = default;

COptionsPane::~COptionsPane()
{
    if (m_options)
        m_options->SetActive(false);
}

CBase* COptionsPane::Init()
{
    // Ahead of the modal panes, so the open pane's own command reaches us.
    CControl::Register("global", "app");
    RegisterIn("global", "ui");
    return this;
}

void COptionsPane::LoadButton()
{
    // Loaded once the start-up stands, not with the scope: the start-up is
    // the first to read the buttons' looks, and stops the game with a line
    // of its own when the grid's pads have none.
    if (m_button)
        return;
    m_button = CDivPane::Load("optionsbutton");
    m_button->Register("global", "ui");
}

void COptionsPane::Open()
{
    if (m_options && !m_closing)
        return;
    CRefPtr<CDivPane> options = CDivPane::Load("options");
    // One that cannot be shown stays closed, and the game goes on; the one
    // line for the document says why.
    if (!options->IsUsable("the options stay closed"))
        return;
    if (m_options)
        m_options->SetActive(false);
    m_options = options;
    m_options->Register("global", "modal");
    m_closing = false;
}

void COptionsPane::Close()
{
    if (!m_options || m_closing)
        return;
    m_options->StartTransition(false);
    m_closing = true;
}

void COptionsPane::Draw()
{
    if (m_closing && m_options && !m_options->IsAnimating())
    {
        // Leaves the receivers on their next walk.
        m_options->SetActive(false);
        m_options.Reset();
        m_closing = false;
    }
    if (m_options)
        m_options->Draw();
    else
    {
        LoadButton();
        m_button->Draw();
    }
}

bool COptionsPane::OnCommand(const CControlEvent& e)
{
    if (e.IsCommand("options"))
    {
        Open();
        return true;
    }
    // Escape (the in-game menu's key) backs out of the open options first.
    if (e.IsCommand("closeoptions") || (e.IsCommand("ingame") && m_options && !m_closing))
    {
        Close();
        return true;
    }
    return false;
}
