// The species document's attribute readers; see FrogMaths.h.
#include "Pond/FrogMaths.h"

#include "Core/Rule.h"
#include "Core/XmlNode.h"

#include <algorithm>

namespace frogmaths
{
float ReadFloat(CXmlNode& element, const char* name, float fallback)
{
    const std::string& text = element.GetAttribute(name);
    const float value = text.empty() ? fallback : ParseDecimalFloat(text.c_str());
    return std::isfinite(value) ? value : fallback;
}

Vector2<float> ReadVector2(CXmlNode& element, const char* name, const Vector2<float>& fallback)
{
    const std::string& text = element.GetAttribute(name);
    if (text.empty())
        return fallback;
    Vector2<float> value;
    ParseRuleText(text, value);
    return std::isfinite(value.x) && std::isfinite(value.y) ? value : fallback;
}

Vector4<float> ReadUvs(CXmlNode& element, const char* name)
{
    const Vector4<float> whole(0.0f, 0.0f, 1.0f, 1.0f);
    const std::string& text = element.GetAttribute(name);
    if (text.empty())
        return whole;
    Vector4<float> value;
    ParseRuleText(text, value);
    const bool finite = std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z) &&
                        std::isfinite(value.w);
    return finite ? value : whole;
}

bool ReadBool(CXmlNode& element, const char* name, bool fallback)
{
    const std::string& text = element.GetAttribute(name);
    return text.empty() ? fallback : ParseBoolText(text.c_str());
}

int ReadMilliseconds(CXmlNode& element, const char* name)
{
    const double ms = static_cast<double>(ReadFloat(element, name, 0.0f)) * 1000.0;
    return static_cast<int>(std::clamp(ms, -2.0e9, 2.0e9));
}
} // namespace frogmaths
