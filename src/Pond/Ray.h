// CRay: one shaft of light over a pond: a quad from its position along its
// angle, whose width and alpha pulse with the product of a few slow waves.
// Each wave starts at a random phase, so rays of the same data pulse out of
// step.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Material.h"

#include <utility>
#include <vector>

class CXmlNode;

class CRay : public CBase
{
public:
    static CRefPtr<CRay> CreateFromElement(CXmlNode& element);
    void Load(CXmlNode& element);
    // Draws the ray as it is `timeMs` into the clock.
    void Draw(int timeMs) const;
    // The pulse at that time: 1 without waves.
    float Pulse(int timeMs) const;

    Vector2<float> position{0.0f, 0.0f};
    CRefPtr<CMaterial> material;
    Vector4<float> uvs{0.0f, 0.0f, 1.0f, 1.0f};
    float angle = 0.0f;
    Vector2<float> width{0.0f, 0.0f};
    Vector2<float> alpha{0.0f, 0.0f};
    float length = 0.0f;
    // (cycles a second, phase in degrees)
    std::vector<std::pair<float, float>> waves;
};
