// Wrapping angles in degrees.
#include "Pond/WrapDegrees.h"

#include <cmath>

float WrapDegrees(float degrees)
{
    const float x = degrees + 180.0f;
    return x - 360.0f * std::floor(x / 360.0f) - 180.0f;
}
