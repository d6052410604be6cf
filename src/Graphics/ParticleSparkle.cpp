// The sparkle; see ParticleSparkle.h.
#include "Graphics/ParticleSparkle.h"

#include "Core/MathsConstants.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"

#include <algorithm>
#include <cmath>
#include <string>

REGISTER_PARTICLE_KIND(CParticleSparkle, "Sparkle")

namespace
{
// Sizes, places and rates beyond these would only overflow a frame's sums; a
// longer list of waves is damage.
constexpr float kMaxSize = 1.0e6f;
constexpr size_t kMaxWaves = 64;

double SinDegrees(double degrees)
{
    return std::sin(degrees * (static_cast<double>(kTwoPi) / 360.0));
}
} // namespace

void CParticleSparkle::Load(CXmlNode& element)
{
    CNumberReader numbers(element);
    position = numbers.Float2(element, "position", Vector2<float>(0.0f, 0.0f), -kMaxSize, kMaxSize);
    const float r = numbers.Float(element, "radius", 0.0f, 0.0f, kMaxSize);
    m_quad.SetQuadRect(0, Vector4<float>(-r, -r, r, r));
    m_quad.SetMaterial(CMaterialSet::Get()->FindMaterial(element.GetAttribute("material")).Get());
    m_quad.SetQuadUVs(0, 0, numbers.Float4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxSize, kMaxSize));

    // Waves in turns a second, each from a phase of its own.
    m_waves.clear();
    for (float f : numbers.FloatList(element, "frequency", 0.0f, -kMaxSize, kMaxSize, kMaxWaves))
    {
        const float phase = static_cast<float>(GlobalRandom().Next() / 4294967296.0) * 360.0f;
        m_waves.emplace_back(f, phase);
    }

    m_threshold = numbers.Float2(element, "threshold", Vector2<float>(0.0f, 0.0f), -kMaxSize, kMaxSize);
}

float CParticleSparkle::WaveAt(int64_t now) const
{
    double v = 1.0;
    for (const auto& [frequency, phase] : m_waves)
        v *= (SinDegrees(phase + frequency * 360.0 * static_cast<double>(now) * 0.001) + 1.0) / 2.0;
    return static_cast<float>(v);
}

float CParticleSparkle::AlphaOf(float v) const
{
    // Equal ends switch hard: +inf above, -inf or NaN below.
    const float a = (v - m_threshold.x) / (m_threshold.y - m_threshold.x);
    return std::min(a, 1.0f);
}

void CParticleSparkle::Update(int64_t now)
{
    const float v = WaveAt(now);
    const float a = AlphaOf(v);
    if (!(a > 0.0f))
        return;
    m_quad.translation.x = position.x;
    m_quad.translation.y = position.y;
    m_quad.SetColour(Vector4<float>(a, a, a, a));
    m_quad.rotation = 15.0f * static_cast<float>(SinDegrees(180.0 * v));
    m_quad.Draw();
}
