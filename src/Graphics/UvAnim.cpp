// Texture-coordinate wobble; see UvAnim.h.
#include "Graphics/UvAnim.h"

#include "Core/Game.h"
#include "Core/MathsConstants.h"
#include "Core/NumberReader.h"
#include "Core/XmlNode.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Offsets and frequencies beyond these would only overflow the sums of a
// frame; a list longer than this is damage.
constexpr float kMaxWave = 1.0e6f;
constexpr size_t kMaxWaves = 64;
} // namespace

void CUvAnim::Load(CXmlNode& element)
{
    CNumberReader numbers(element);
    unit = numbers.Int(element, "unit", 0, 0, 31);
    uvs = numbers.Float4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxWave, kMaxWave);

    // The amplitude, then the frequencies of each wave across and down; a
    // wave without its second repeats its first.
    const std::vector<float> translate =
        numbers.FloatList(element, "translate", 0.0f, -kMaxWave, kMaxWave, 1 + 2 * kMaxWaves);
    amplitude = translate.empty() ? 0.0f : translate[0];
    waves.clear();
    for (size_t n = 1; n < translate.size(); n += 2)
        waves.emplace_back(translate[n], n + 1 < translate.size() ? translate[n + 1] : translate[n]);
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
