// CLayerPetals: the layer kind "Petals": a pond's own petal showers. Every
// period (a random span between its two bounds) one petal that is not in
// flight is thrown in from the edge the screen falls away from, at a random
// depth; petals in flight step with the pond.
#pragma once

#include "Pond/Layer.h"
#include "Pond/Petals.h"

#include <cstdint>
#include <vector>

class CLayerPetals : public CLayer
{
public:
    CLayerPetals() : CLayer("CLayerPetals") {}

    void Load(CXmlNode& element) override;
    void Update(float seconds) override;
    void Draw() override;

    std::vector<CPetals::Petal>& GetPetals() { return m_petals; }
    int GetPeriodMin() const { return m_periodMin; }
    int GetPeriodMax() const { return m_periodMax; }
    int64_t GetNextLaunch() const { return m_nextLaunch; }
    const Vector2<float>& GetDepth() const { return m_depth; }

private:
    int Period() const;

    std::vector<CPetals::Petal> m_petals;
    int m_periodMin = 1000;
    int m_periodMax = 5000;
    int64_t m_nextLaunch = 0;
    Vector2<float> m_depth{0.0f, 1.0f};
};
