// The sparkle; see ParticleSparkle.h.
#include "Graphics/ParticleSparkle.h"

#include "Core/MathsConstants.h"
#include "Core/MersenneTwister.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"

#include <algorithm>
#include <cmath>
#include <string>

REGISTER_PARTICLE_KIND(CParticleSparkle, "Sparkle")

namespace
{
double SinDegrees(double degrees)
{
    return std::sin(degrees * (static_cast<double>(kTwoPi) / 360.0));
}
} // namespace

void CParticleSparkle::Load(CXmlNode& element)
{
    position = Vector2<float>(0.0f, 0.0f);
    const std::string& at = element.GetAttribute("position");
    if (!at.empty())
        ParseRuleText(at, position);

    const float r = ParseDecimalFloat(element.GetAttribute("radius").c_str());
    m_quad.SetQuadRect(0, Vector4<float>(-r, -r, r, r));
    m_quad.SetMaterial(CMaterialSet::Get()->FindMaterial(element.GetAttribute("material")).Get());
    Vector4<float> uvs(0.0f, 0.0f, 1.0f, 1.0f);
    const std::string& uvText = element.GetAttribute("uvs");
    if (!uvText.empty())
        ParseRuleText(uvText, uvs);
    m_quad.SetQuadUVs(0, 0, uvs);

    // The field reader hands out a shared buffer: read from a copy.
    const std::string frequency = element.GetAttribute("frequency");
    m_waves.clear();
    if (!frequency.empty())
        for (unsigned n = 0; const char* field = StringGetField(frequency, n); ++n)
        {
            const float f = ParseDecimalFloat(field);
            const float phase = static_cast<float>(GlobalRandom().Next() / 4294967296.0) * 360.0f;
            m_waves.emplace_back(f, phase);
        }

    m_threshold = Vector2<float>(0.0f, 0.0f);
    const std::string& threshold = element.GetAttribute("threshold");
    if (!threshold.empty())
        ParseRuleText(threshold, m_threshold);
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
