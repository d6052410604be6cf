// CUvAnim: a texture-coordinate rectangle that wobbles as a whole by a sum of
// cosine (x) and sine (y) waves on the current scope's clock, for water and
// light that should seem to move without any geometry changing.
#pragma once

#include "Core/Vector.h"

#include <vector>

class CXmlNode;

class CUvAnim
{
public:
    // Reads "unit", "uvs" (four comma fields, each missing one repeating the
    // one before, or "#" and hex digits; (0, 0, 1, 1) when absent) and
    // "translate" (amplitude, then pairs of x and y frequencies in cycles per
    // second, a missing y taking the x).
    void Load(CXmlNode& element);

    // The rectangle moved by the waves at the current scope time.
    Vector4<float> Offset() const;
    // The same at a given time in milliseconds.
    Vector4<float> OffsetAt(double timeMs) const;

    int unit = 0;
    Vector4<float> uvs{0.0f, 0.0f, 1.0f, 1.0f};
    float amplitude = 0.0f;
    std::vector<Vector2<float>> waves;
};
