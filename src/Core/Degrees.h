// Angles in degrees, reduced for the screen orientation and its turns.
#pragma once

#include <cmath>

// The angle in [0, 360): x - 360 floor(x / 360).
inline float ReduceDegrees(float degrees)
{
    const float reduced = degrees - 360.0f * std::floor(degrees / 360.0f);
    // A tiny negative angle rounds up to 360 itself.
    return reduced >= 360.0f ? 0.0f : reduced;
}

// The angle in [-180, 180), the shorter way round: 180 gives -180.
inline float WrapDegrees(float degrees)
{
    return ReduceDegrees(degrees + 180.0f) - 180.0f;
}
