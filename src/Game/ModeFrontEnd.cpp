// The menu mode.
#include "Game/ModeFrontEnd.h"

#include "Audio/Audio.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/StringUtil.h"
#include "Pond/LayerSmallFront.h"
#include "Pond/Pond.h"

namespace
{
// Makes the menu mode under a lower-cased name and ties its pond, music and scope commands to
// activation. Activate creates the pond if there is none, then queues its command and starts the
// music; Deactivate keeps the pond for next time. A "refresh" drops the pond and reloads it at
// once only while the mode is active, otherwise the next Activate does so.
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
        m_pond = CPond::Create(kPond);
}

std::string CModeFrontEnd::WhyNoPad() const
{
    // This text stands if there is no pond or no grid. With several grids, the first without a
    // reason ends the search; failing that, the last grid's reason is returned.
    std::string why = "it has no grid of pads";
    if (m_pond)
        for (const CRefPtr<CLayer>& layer : m_pond->GetLayers())
            if (const auto* grid = dynamic_cast<const CLayerSmallFront*>(layer.Get()))
            {
                why = grid->WhyNoPad();
                if (why.empty())
                    break;
            }
    return why;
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
