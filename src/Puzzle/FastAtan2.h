// The polynomial arctangent behind every angle of the frog's rig and body. It
// is cheaper than atan2 and its small error (under 0.005 rad) is part of how the
// rig's limits have always behaved, so everything that measures the frog's
// angles uses this one.
#pragma once

#include <cmath>

// Radians in (-pi, pi]; (0, 0) gives pi/2.
inline float FastAtan2(float y, float x)
{
    constexpr float kPi = 3.14159265358979f;
    constexpr float kHalfPi = 1.57079632679490f;
    const float r = (x == 0.0f) ? 0.0f : y / x;
    // A ratio that overflows (x tiny next to y) is the vertical case: going on
    // would divide infinity by infinity.
    if (x == 0.0f || !std::isfinite(r))
        return y < 0.0f ? -kHalfPi : kHalfPi;
    if (r * r < 1.0f)
    {
        float angle = r / (1.0f + 0.28f * r * r);
        if (x < 0.0f)
            angle += y < 0.0f ? -kPi : kPi;
        return angle;
    }
    float angle = kHalfPi - r / (r * r + 0.28f);
    if (y < 0.0f)
        angle -= kPi;
    return angle;
}
