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
    m_button = CDivPane::Load("optionsbutton");
    m_button->Register("global", "ui");
    // Ahead of the modal panes, so the open pane's own command reaches us.
    CControl::Register("global", "app");
    RegisterIn("global", "ui");
    return this;
}

void COptionsPane::Open()
{
    if (m_options && !m_closing)
        return;
    CRefPtr<CDivPane> options = CDivPane::Load("options");
    if (!options->IsUsable())
    {
        // The options stay closed, and the game goes on; the loader has
        // said why, in the one line for the document.
        return;
    }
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
    else if (m_button)
        m_button->Draw();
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
