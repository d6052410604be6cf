// The menu mode.
#include "Game/ModeFrontEnd.h"

#include "Audio/Audio.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/StringUtil.h"
#include "Pond/Pond.h"

namespace
{
CRefPtr<CMode> MakeFrontEnd(const std::string& name)
{
    return CRefPtr<CMode>::Adopt(new CModeFrontEnd(StringToLower(name)));
}
} // namespace

REGISTER_MODE("FrontEnd", &MakeFrontEnd)

CModeFrontEnd::CModeFrontEnd(const std::string& name) : CMode(name)
{
    Register("frontend", "frontend");
}

CModeFrontEnd::~CModeFrontEnd()
{
    m_pond.Reset();
}

void CModeFrontEnd::LoadPond()
{
    if (!m_pond)
        m_pond = CPond::Create("menu");
}

void CModeFrontEnd::Activate()
{
    m_active = true;
    LoadPond();
    // Queued in this mode's own scope, whichever scope is current.
    CGame::Get()->GetContext(GetNameHash())->GetOrCreateControls()->PostCommand("_activate");
    if (m_pond)
        CAudio::Get()->PlayMusic(m_pond->GetMusicName());
}

void CModeFrontEnd::Deactivate()
{
    CGame::Get()->GetContext(GetNameHash())->GetOrCreateControls()->PostCommand("_deactivate");
    CAudio::Get()->PlayMusic("");
    m_active = false;
}

bool CModeFrontEnd::OnCommand(const CControlEvent& e)
{
    if (e.IsCommand("refresh") && m_pond)
    {
        m_pond.Reset();
        if (m_active)
            LoadPond();
    }
    return false;
}
