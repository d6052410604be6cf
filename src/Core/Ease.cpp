// Easing curves. Angles are formed in degrees and converted, the way the data
// files think of them.
#include "Core/Ease.h"

#include "Core/MathsConstants.h"

#include <cmath>

namespace
{
constexpr float kRadiansPerDegree = kRadiansPerTurn / kDegreesPerTurn;
} // namespace

float Ease(int type, float t)
{
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (type)
    {
    case kEaseQuadratic:
        if (t < 0.5f)
            return 2.0f * t * t;
        return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case kEaseCosine:
        return (1.0f - std::cos(t * 180.0f * kRadiansPerDegree)) * 0.5f;
    default:
        return t;
    }
}

float EaseBump(int type, float t)
{
    if (t <= 0.0f)
        return 0.0f;
    if (type == kEaseCosine)
        return (1.0f - std::cos(t * kDegreesPerTurn * kRadiansPerDegree)) * 0.5f;
    return t;
}
