// Light rays; see Ray.h.
#include "Pond/Ray.h"

#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Pond/Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Builds a shaft of light from an XML element and draws it as one quad whose width and alpha swing
// between two given ends. Load reads those ends and the wave frequencies. Draw asks Pulse for a
// factor between 0 and 1 and blends both ranges by it, so the two move in step.
constexpr float kDegreesToRadians = 6.28318530717958647692f / 360.0f;
}

CRefPtr<CRay> CRay::CreateFromElement(CXmlNode& element)
{
    CRefPtr<CRay> ray = CRefPtr<CRay>::Adopt(new CRay);
    ray->Load(element);
    return ray;
}

void CRay::Load(CXmlNode& element)
{
    position = CLayer::ReadVector2(element, "position", Vector2<float>(0.0f, 0.0f));
    material = CMaterialSet::Get()->FindMaterial(element.GetAttribute("material"));
    uvs = CLayer::ReadVector4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
    angle = CLayer::ReadFloat(element, "angle", 0.0f);
    length = CLayer::ReadFloat(element, "length", 0.0f);
    width = CLayer::ReadVector2(element, "width", Vector2<float>(0.0f, 0.0f));
    alpha = CLayer::ReadVector2(element, "alpha", Vector2<float>(0.0f, 0.0f), 0.0f, CLayer::kMaxColour);
    // Waves in turns a second, each from a phase of its own; a ray has a
    // few.
    waves.clear();
    const std::vector<float> frequencies =
        CNumberReader(element).FloatList(element, "frequency", 0.0f, -CLayer::kMaxMagnitude, CLayer::kMaxMagnitude, 64);
    for (const float frequency : frequencies)
    {
        // The phase is drawn once here and not in Pulse, so a wave runs on smoothly from frame to
        // frame.
        const float phase = static_cast<float>(GlobalRandom().Next() / 4294967296.0) * 360.0f;
        waves.emplace_back(frequency, phase);
    }
}

float CRay::Pulse(int timeMs) const
{
    float k = 1.0f;
    // Whole cycles are dropped before the sine, so a long-running clock keeps
    // its precision.
    for (const auto& wave : waves)
    {
        // At 0.25 cycles a second, 3000 ms and a phase of 90 degrees this is 0.75 + 0.25 = 1 turn,
        // which leaves a fraction of 0 and a factor of 0.5.
        const double turns = static_cast<double>(wave.first) * timeMs * 0.001 + wave.second / 360.0;
        const float fraction = static_cast<float>(turns - std::floor(turns));
        // Each factor lies between 0 and 1, so a single wave at its trough brings the whole
        // product to 0.
        k *= (std::sin(fraction * 360.0f * kDegreesToRadians) + 1.0f) * 0.5f;
    }
    return k;
}

void CRay::Draw(int timeMs) const
{
    const float k = Pulse(timeMs);
    const float a = std::clamp(alpha.x + (alpha.y - alpha.x) * k, 0.0f, 1.0f);
    // This is half the drawn width, since the quad spans -w to w.
    const float w = std::max(0.0f, width.x + (width.y - width.x) * k);
    CGraphics::Get()->DrawQuad(position, Vector4<float>(-w, 0.0f, w, length), material.Get(),
                               Vector4<float>(1.0f, 1.0f, 1.0f, a), uvs, angle);
}
