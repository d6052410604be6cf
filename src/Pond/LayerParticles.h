// CLayerParticles: the layer kind "Particles": a set of particle effects
// (one per "particle" child, by its "type") that animate themselves at the
// pond's layer draw time, moved with the layer.
#pragma once

#include "Core/RefPtr.h"
#include "Graphics/Particle.h"
#include "Pond/Layer.h"

#include <vector>

class CLayerParticles : public CLayer
{
public:
    CLayerParticles() : CLayer("CLayerParticles") {}

    void Load(CXmlNode& element) override;
    void Draw() override;

    const std::vector<CRefPtr<CParticle>>& GetParticles() const { return m_particles; }

    // Where a layer's items are drawn: its offset, less the puzzle's view
    // shift when the layer must stay still while the puzzle scrolls.
    static Vector2<float> ItemOffset(const CLayer& layer);

private:
    std::vector<CRefPtr<CParticle>> m_particles;
};
