// The layer kind "Petals".
#include "Pond/LayerPetals.h"

#include "Core/FrameClock.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/XmlNode.h"

#include <cmath>

namespace
{
CRefPtr<CLayer> MakePetals()
{
    return CRefPtr<CLayer>::Adopt(new CLayerPetals);
}

// Seconds as whole milliseconds; out-of-range values are 0.
int Milliseconds(float seconds)
{
    const float ms = seconds * 1000.0f;
    return std::isfinite(ms) && std::fabs(ms) < 2e9f ? static_cast<int>(ms) : 0;
}
} // namespace

REGISTER_LAYER("Petals", &MakePetals)

void CLayerPetals::Load(CXmlNode& element)
{
    CLayer::Load(element);
    // The shower's gravity comes with the first petals layer even where the
    // main game's petals were never made.
    CPetals::GetShower();
    // Seconds between petals: none would launch one every frame.
    const Vector2<float> period =
        ReadVector2(element, "period", Vector2<float>(1.0f, 5.0f), CNumberReader::Above(0.0f));
    m_periodMin = Milliseconds(period.x);
    m_periodMax = Milliseconds(period.y);
    m_depth = ReadVector2(element, "depth", Vector2<float>(0.0f, 1.0f));
    m_petals.clear();
    size_t count = 0;
    for (CXmlNode& child : element.Children())
        count += child.Name() == "petal";
    m_petals.reserve(count);
    for (CXmlNode& child : element.Children())
    {
        if (child.Name() != "petal")
            continue;
        m_petals.emplace_back();
        CPetals::LoadPetal(m_petals.back(), child);
    }
    m_nextLaunch = CFrameClock::GetTicks() + Period();
}

int CLayerPetals::Period() const
{
    if (m_periodMin >= m_periodMax)
        return m_periodMin;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(m_periodMax) + 1 - m_periodMin);
    return m_periodMin + static_cast<int>(GlobalRandom().Next() % span);
}

void CLayerPetals::Update(float seconds)
{
    const int64_t now = CFrameClock::GetTicks();
    for (CPetals::Petal& petal : m_petals)
    {
        if (petal.active)
        {
            CPetals::StepPetal(petal, seconds);
            continue;
        }
        if (!(m_nextLaunch < now))
            continue;
        float depth = m_depth.x;
        if (m_depth.x < m_depth.y)
            depth += static_cast<float>(GlobalRandom().Next() / 4294967296.0) * (m_depth.y - m_depth.x);
        CPetals::Throw(petal, depth, CPetals::kShower);
        m_nextLaunch += Period();
    }
    // A period of 0 would never catch up by itself.
    if (m_nextLaunch < now)
        m_nextLaunch = now + Period();
}

void CLayerPetals::Draw()
{
    for (const CPetals::Petal& petal : m_petals)
        CPetals::DrawPetal(petal);
}
