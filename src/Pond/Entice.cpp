// The entice effect; see Entice.h.
#include "Pond/Entice.h"

#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/Rule.h"
#include "Graphics/MaterialSet.h"
#include "Pond/Layer.h"
#include "Pond/LayerBoard.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"

#include <GLES/gl.h>

#include <algorithm>

// Marks cells on the pond with particles and glowing rings that close in while they fade in.
// Start, reached through the creatures' startEntice hook, sets up both for a list of cells, or
// with an empty list drops the particles and lets the rings fade out. Update moves the fade that
// sets the rings' size and colour, and Draw runs for two layers, taking different effects in each.
REGISTER_SINGLETON(CEntice, "maingame", 50)

namespace
{
CRule<float> s_fadeIn("entice/fadein");
CRule<float> s_radiusOut("entice/radiusout");
CRule<float> s_radiusIn("entice/radiusin");
CRule<Vector2<int>> s_count("entice/count");
CRule<int> s_animationInterval("interval/animation");

// The rings belong to the main game: the menu's pond entices nothing.
void InstallHooks()
{
    CPondCreatures::Get().startEntice = [](const std::vector<Vector2<float>>& cells) {
        // An empty list only ends the effect, so it asks for an existing instance rather than Get.
        if (CEntice* entice = cells.empty() ? CEntice::Exists() : CEntice::Get())
            entice->Start(cells);
    };
}

const bool s_hooksInstalled = (InstallHooks(), true);
} // namespace

CEntice::CEntice()
{
    RegisterIn("maingame", "knobs");
    RegisterIn("maingame", "ui");
    s_animationInterval.Load();
    CUpdate::Register("maingame", s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    m_ringMaterial = CMaterialSet::Get()->FindMaterial("blob");
}

CEntice::~CEntice()
{
    scheduled = false;
}

void CEntice::Start(const std::vector<Vector2<float>>& cells)
{
    // The particles go at once in either case; with no cells the rings stay, and Update shrinks
    // them from the fade reached so far.
    m_knobEffects.clear();
    m_ringEffects.clear();
    if (cells.empty())
    {
        m_lit = false;
        return;
    }
    s_fadeIn.Load();
    s_radiusOut.Load();
    s_radiusIn.Load();
    s_count.Load();
    m_rings.clear();
    m_fade = 0.0f;
    m_lit = true;
    const Vector4<float>& glow = CLayerBoard::GetGlowColour();
    // These counts apply to each cell, so the clamp limits a cell to 16 particles a layer.
    const int knobCount = std::clamp(s_count.value.x, 0, 16);
    const int ringCount = std::clamp(s_count.value.y, 0, 16);
    for (const Vector2<float>& cell : cells)
    {
        for (int i = 0; i < knobCount; ++i)
            if (CRefPtr<CParticle> effect = CParticle::CreateByName("Entice"))
            {
                effect->position = cell;
                m_knobEffects.push_back(effect);
            }
        for (int i = 0; i < ringCount; ++i)
            if (CRefPtr<CParticle> effect = CParticle::CreateByName("Entice"))
            {
                effect->position = cell;
                m_ringEffects.push_back(effect);
            }
        // Without glow alpha no ring is made, and Update then returns early. The quad reaches 1
        // from its centre, so its scale is its radius; it stays transparent until Update colours
        // it.
        if (glow.w > 0.0f)
            m_rings.emplace_back(cell, Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f), m_ringMaterial.Get(),
                                 Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    }
}

void CEntice::Update(float seconds)
{
    if (m_rings.empty())
        return;
    // Eases both ends of the fade: 0.25 gives about 0.16, 0.5 gives 0.5. It is taken before this
    // step moves m_fade, so the rings show the previous step's value.
    const float s = m_fade * m_fade * (3.0f - 2.0f * m_fade);
    // A fade time of 0 fades at once.
    const float step = s_fadeIn.value > 0.0f ? seconds / s_fadeIn.value : 1.0f;
    float radius = 0.0f;
    if (!m_lit)
    {
        m_fade -= step;
        if (m_fade <= 0.0f)
        {
            m_fade = 0.0f;
            m_rings.clear();
            return;
        }
        radius = s * s_radiusIn.value;
    }
    else
    {
        m_fade = std::min(1.0f, m_fade + step);
        // Goes from radiusout to radiusin as s rises: from 3 to 1, halfway gives 2.
        radius = s_radiusOut.value + s * (s_radiusIn.value - s_radiusOut.value);
    }
    const Vector4<float> colour = CLayerBoard::GetGlowColour() * s;
    for (CQuadList& ring : m_rings)
    {
        ring.scale = Vector2<float>(radius, radius);
        ring.SetColour(colour);
    }
}

void CEntice::Draw()
{
    CPond* pond = CPond::GetCurrent();
    CLayer* board = pond ? pond->FindLayer("board") : nullptr;
    // Follows the board layer's offset, so the effects stay on their cells when it moves.
    const Vector2<float> offset = board ? board->GetOffset() : Vector2<float>(0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    const int64_t now = CGame::Get()->GetTime();
    static const uint32_t knobs = HashName("knobs");
    if (GetCurrentLayer() == knobs)
    {
        for (const CRefPtr<CParticle>& effect : m_knobEffects)
            effect->Update(now);
    }
    else
    {
        for (const CRefPtr<CParticle>& effect : m_ringEffects)
            effect->Update(now);
        for (CQuadList& ring : m_rings)
            ring.Draw();
    }
    glPopMatrix();
}
