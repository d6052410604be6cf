// CParticleSparkle: a glint driven by interfering sine waves. The product of
// a few slow waves crosses a threshold now and then, and the sparkle shows
// only above it, so glints come at irregular moments without any state.
#pragma once

#include "Graphics/Particle.h"
#include "Graphics/QuadList.h"

#include <utility>
#include <vector>

class CParticleSparkle : public CParticle
{
public:
    // "position", "radius", "material", "uvs", "frequency" (one wave per
    // comma field, cycles per second, each with a random phase) and
    // "threshold" (min and max of the product that maps to alpha 0 and 1).
    void Load(CXmlNode& element) override;
    void Update(int64_t nowMs) override;

    // The product of the waves at a time, in [0, 1]; 1 without waves.
    float WaveAt(int64_t nowMs) const;
    // Alpha for a wave product; 0 or less means not drawn.
    float AlphaOf(float wave) const;

    const CQuadList& GetQuad() const { return m_quad; }
    const std::vector<std::pair<float, float>>& GetWaves() const { return m_waves; }
    const Vector2<float>& GetThreshold() const { return m_threshold; }

private:
    CQuadList m_quad;
    // (frequency, phase in degrees).
    std::vector<std::pair<float, float>> m_waves;
    Vector2<float> m_threshold;
};
