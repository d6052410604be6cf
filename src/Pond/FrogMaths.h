// Small sums shared by the frog's body parts: turning a vector, the angle
// of a direction on the board, degrees and radians, the attribute readers of
// the species document and the quadratic ease the blinks and steps use.
#pragma once

#include "Core/LowerBound.h"
#include "Core/Vector.h"
#include "Puzzle/FastAtan2.h"

#include <cmath>
#include <string>

class CXmlNode;

namespace frogmaths
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kToDegrees = 360.0f / (2.0f * kPi);
constexpr float kToRadians = (2.0f * kPi) / 360.0f;

// (x cos a - y sin a, x sin a + y cos a), a in degrees.
inline Vector2<float> Rotate(const Vector2<float>& v, float degrees)
{
    const float c = std::cos(degrees * kToRadians);
    const float s = std::sin(degrees * kToRadians);
    return Vector2<float>(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Degrees of FastAtan2 (y, x).
inline float Atan2Degrees(float y, float x)
{
    return FastAtan2(y, x) * kToDegrees;
}

// The angle of a direction on the board: 0 toward -y, 90 toward +x.
inline float DirectionAngle(const Vector2<float>& v)
{
    return Atan2Degrees(v.x, -v.y);
}

// The quadratic ease in and out, 0 below 0 and 1 above 1.
inline float EaseQuadratic(float u)
{
    if (!(u > 0.0f))
        return 0.0f;
    if (u >= 1.0f)
        return 1.0f;
    return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
}

// What a length, place, speed or time of the species may be: within reason,
// so that a frame's sums stay finite.
inline constexpr float kMaxMagnitude = 1.0e6f;

// Attribute readers: an absent or empty attribute gives the fallback, and so
// does a number outside [min, max], said once for the document; vectors are
// comma lists whose missing fields repeat the one before; four-vectors may
// be "#" and hex digits.
float ReadFloat(CXmlNode& element, const char* name, float fallback, CLowerBound<float> min = -kMaxMagnitude,
                float max = kMaxMagnitude);
Vector2<float> ReadVector2(CXmlNode& element, const char* name, const Vector2<float>& fallback,
                           CLowerBound<float> min = -kMaxMagnitude, float max = kMaxMagnitude);
Vector4<float> ReadUvs(CXmlNode& element, const char* name);
bool ReadBool(CXmlNode& element, const char* name, bool fallback);
// Seconds as whole milliseconds, clamped to what an int holds.
int ReadMilliseconds(CXmlNode& element, const char* name);
} // namespace frogmaths
