// The species document's attribute readers; see FrogMaths.h.
#include "Pond/FrogMaths.h"

#include "Core/NumberReader.h"
#include "Core/XmlNode.h"

#include <algorithm>

namespace frogmaths
{
float ReadFloat(CXmlNode& element, const char* name, float fallback, CLowerBound<float> min, float max)
{
    return CNumberReader(element).Float(element, name, fallback, min, max);
}

Vector2<float> ReadVector2(CXmlNode& element, const char* name, const Vector2<float>& fallback, CLowerBound<float> min,
                           float max)
{
    return CNumberReader(element).Float2(element, name, fallback, min, max);
}

Vector4<float> ReadUvs(CXmlNode& element, const char* name)
{
    // Without the attribute the whole texture is used. Coordinates outside 0..1 are let through up
    // to kMaxMagnitude.
    const Vector4<float> whole(0.0f, 0.0f, 1.0f, 1.0f);
    return CNumberReader(element).Float4(element, name, whole, -kMaxMagnitude, kMaxMagnitude);
}

bool ReadBool(CXmlNode& element, const char* name, bool fallback)
{
    return CNumberReader(element).Bool(element, name, fallback);
}

int ReadMilliseconds(CXmlNode& element, const char* name)
{
    // Seconds within what an int holds as milliseconds.
    const double ms = static_cast<double>(ReadFloat(element, name, 0.0f, -2.0e6f, 2.0e6f)) * 1000.0;
    // The bounds of 2.0e6 seconds come to 2,000,000,000 ms, below the 2,147,483,647 a 32-bit int
    // can hold; a larger value would make this cast undefined. Fractions of a millisecond are cut
    // toward zero: 0.25 gives 250, and 0.0015 gives 1.
    return static_cast<int>(ms);
}
} // namespace frogmaths
