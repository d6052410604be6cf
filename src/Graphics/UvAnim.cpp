// Texture-coordinate wobble; see UvAnim.h.
#include "Graphics/UvAnim.h"

#include "Core/Game.h"
#include "Core/MathsConstants.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"

#include <cmath>
#include <string>

void CUvAnim::Load(CXmlNode& element)
{
    unit = ParseDecimalInt(element.GetAttribute("unit").c_str());

    const std::string& rect = element.GetAttribute("uvs");
    uvs = Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f);
    if (!rect.empty())
        ParseRuleText(rect, uvs);

    // The field reader hands out a shared buffer: copy the text first.
    const std::string translate = element.GetAttribute("translate");
    amplitude = 0.0f;
    waves.clear();
    if (const char* field = StringGetField(translate, 0))
        amplitude = ParseDecimalFloat(field);
    for (unsigned n = 1;; n += 2)
    {
        const char* fx = StringGetField(translate, n);
        if (!fx)
            break;
        const float x = ParseDecimalFloat(fx);
        const char* fy = StringGetField(translate, n + 1);
        waves.emplace_back(x, fy ? ParseDecimalFloat(fy) : x);
    }
}

Vector4<float> CUvAnim::Offset() const
{
    return OffsetAt(static_cast<double>(CGame::Get()->GetTime()));
}

Vector4<float> CUvAnim::OffsetAt(double timeMs) const
{
    const double tau = timeMs * 0.001 * static_cast<double>(kTwoPi);
    double sx = 0.0, sy = 0.0;
    for (const Vector2<float>& wave : waves)
    {
        sx += std::cos(static_cast<double>(wave.x) * tau);
        sy += std::sin(static_cast<double>(wave.y) * tau);
    }
    const float dx = amplitude * static_cast<float>(sx);
    const float dy = amplitude * static_cast<float>(sy);
    return Vector4<float>(uvs.x + dx, uvs.y + dy, uvs.z + dx, uvs.w + dy);
}
