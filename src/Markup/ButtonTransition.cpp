// Button transitions; see ButtonTransition.h.
#include "Markup/ButtonTransition.h"

#include "Audio/Audio.h"
#include "Core/Game.h"
#include "Core/Rule.h"
#include "Markup/Milliseconds.h"

#include <algorithm>

namespace
{
CRule<float> s_growDuration("ui/growtransitionduration");

Vector4<float> Blend(const Vector4<float>& a, const Vector4<float>& b, float e)
{
    // At e = 0 this is exactly a and at e = 1 exactly b, so a change starts and ends on the table
    // values without a jump.
    return a * (1.0f - e) + b * e;
}

Vector4<float> Multiply(const Vector4<float>& a, const Vector4<float>& b)
{
    return Vector4<float>(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
} // namespace

// State 0 is the full look; state 1 the bud: only the quad's lower part
// (from a quarter radius below the centre down), the lower half of the
// picture there, tinted green.
const Vector4<float> CButtonTransitionGrow::kRect[2] = {Vector4<float>(1, 1, 1, 1), Vector4<float>(1, -0.25f, 1, 1)};
// The factors work about the picture's centre, not its corner. For uvs (0, 0, 1, 1) the bud's top
// factor 0 gives v = 0.5 + (0 - 0.5) * 0 = 0.5, and its bottom factor 1 keeps v = 1.
const Vector4<float> CButtonTransitionGrow::kUvs[2] = {Vector4<float>(1, 1, 1, 1), Vector4<float>(1, 0, 1, 1)};
const Vector4<float> CButtonTransitionGrow::kColour[2] = {Vector4<float>(1, 1, 1, 1),
                                                          Vector4<float>(0.75f, 1, 0.75f, 1)};

// m_current is left alone, so until the start time comes Apply goes on giving the old look, and
// IsActive counts the wait as part of the change.
int32_t CButtonTransition::Start(int target, float delay)
{
    m_startTime = static_cast<int32_t>(CGame::Get()->GetTime()) + SecondsToMs(delay);
    m_target = target;
    return m_startTime;
}

CRefPtr<CButtonTransitionGrow> CButtonTransitionGrow::Create()
{
    return CRefPtr<CButtonTransitionGrow>::Adopt(new CButtonTransitionGrow);
}

// Ease in and out by two parabolas that meet at the half. With a duration of 2 seconds, 500 ms
// gives t = 0.25 and 2 * 0.0625 = 0.125, and 1500 ms gives 0.875. Past the end the clamp holds t
// at 1. The negated duration test also catches a value that is not a number, before the division.
float CButtonTransitionGrow::Progress(int64_t ms, float durationSeconds)
{
    if (ms < 0)
        return 0.0f;
    // A change that takes no time is over as soon as it starts.
    if (!(durationSeconds > 0.0f))
        return 1.0f;
    const float t = std::clamp(static_cast<float>(ms) * 0.001f / durationSeconds, 0.0f, 1.0f);
    return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}

void CButtonTransitionGrow::Apply(CButtonRecord&, Vector4<float>& colour, Vector4<float>& rect, Vector4<float>& uvs)
{
    // Start takes any int as target, so both states are clamped before they index the two-entry
    // tables. The index is taken before m_current changes below, so the last blend still runs from
    // the old look.
    const int from = std::clamp(m_current, 0, 1);
    Vector4<float> rectFactors = kRect[from];
    Vector4<float> uvFactors = kUvs[from];
    Vector4<float> colourFactors = kColour[from];
    if (m_current != m_target)
    {
        const int to = std::clamp(m_target, 0, 1);
        const float e = Progress(CGame::Get()->GetTime() - m_startTime, s_growDuration.value);
        if (e >= 1.0f)
        {
            // The change is completed here and nowhere else: IsActive stays true until an Apply
            // call falls at or after the end. From then on m_current equals m_target, so the sound
            // plays once per arrival at state 0.
            m_current = m_target;
            if (m_current == 0)
                CAudio::Get()->PlaySound("grow-in");
        }
        rectFactors = Blend(kRect[from], kRect[to], e);
        uvFactors = Blend(kUvs[from], kUvs[to], e);
        colourFactors = Blend(kColour[from], kColour[to], e);
    }
    colour = Multiply(colour, colourFactors);
    // The factors multiply the corners themselves, so the rectangle has to be centred on the
    // origin. A top edge of -40 times -0.25 becomes +10, a quarter radius past the centre.
    rect = Multiply(rect, rectFactors);
    const float cu = (uvs.x + uvs.z) * 0.5f, cv = (uvs.y + uvs.w) * 0.5f;
    uvs = Vector4<float>(cu + (uvs.x - cu) * uvFactors.x, cv + (uvs.y - cv) * uvFactors.y,
                         cu + (uvs.z - cu) * uvFactors.z, cv + (uvs.w - cv) * uvFactors.w);
}
