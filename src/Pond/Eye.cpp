// Eyes that follow the fly and blink; see Eye.h.
#include "Pond/Eye.h"

#include "Core/Game.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Pond/FrogMaths.h"

#include <algorithm>
#include <cmath>

using namespace frogmaths;

const Vector4<float> kFrogFixedLight(0.6722987f, 0.6727338f, 0.9364357f, 1.0f);

namespace
{
// Null until SetFlySource is called; Draw then skips LookAt, so the eye stays on its axis with k
// at 1.
CEye::FlySource s_flySource = nullptr;

CRefPtr<CMaterial> ReadMaterial(CXmlNode& element)
{
    const std::string& name = element.GetAttribute("material");
    // A blank name yields a null reference, which Draw reads as leaving that part of the eye out.
    if (name.empty())
        return CRefPtr<CMaterial>();
    return CMaterialSet::Get()->FindMaterial(name);
}
} // namespace

void CEye::SetFlySource(FlySource source)
{
    s_flySource = source;
}

void CEye::Parse(CXmlNode& element)
{
    uv = ReadVector2(element, "uv", Vector2<float>(0.0f, 0.0f));
    Vector2<float> direction = ReadVector2(element, "look", Vector2<float>(0.0f, 0.0f));
    // An eye with no direction looks up its picture rather than nowhere.
    if (direction.Normalise() == 0.0f || !std::isfinite(direction.x) || !std::isfinite(direction.y))
        direction = Vector2<float>(0.0f, -1.0f);
    // Draw takes the board distance between uv and uv + look as the length of one picture unit
    // along the axis, so look must be of unit length or the eye's size would change with it.
    look = direction;
    strain = ReadFloat(element, "strain", 0.0f);
    flexibility = ReadFloat(element, "flexibility", 0.0f);
    blinkDelay = ReadMilliseconds(element, "blinkdelay");
    blinkDuration = ReadFloat(element, "blinkduration", 0.0f);
    if (CXmlNode* lid = element.FindPath("eyelid"))
    {
        eyelidMaterial = ReadMaterial(*lid);
        eyelidUvs = ReadUvs(*lid, "uvs");
        eyelidScale = ReadFloat(*lid, "scale", 0.0f);
    }
    if (CXmlNode* ball = element.FindPath("eyeball"))
    {
        eyeballMaterial = ReadMaterial(*ball);
        eyeballUvs = ReadUvs(*ball, "uvs");
        eyeballScale = ReadFloat(*ball, "scale", 0.0f);
    }
    if (CXmlNode* highlight = element.FindPath("highlight"))
    {
        highlightMaterial = ReadMaterial(*highlight);
        highlightUvs = ReadUvs(*highlight, "uvs");
    }
}

void CEye::StartBlink()
{
    // This time may lie ahead of now; until it is reached GetOpenness sees a negative elapsed time
    // and reports the eye open.
    blinkStart = CGame::Get()->GetTime() + blinkDelay;
}

float CEye::GetOpenness() const
{
    const int64_t elapsed = CGame::Get()->GetTime() - blinkStart;
    if (elapsed < 0)
        return 1.0f;
    const float t = static_cast<float>(elapsed) * 0.001f;
    // A blink of no length (or a broken one) never closes the eye.
    if (!(t < blinkDuration))
        return 1.0f;
    // u climbs from 0 to 1 over the first half and is folded back over the second: with a duration
    // of 0.2 s, both 0.05 s and 0.15 s give u = 0.5.
    float u = t / (blinkDuration * 0.5f);
    if (u > 1.0f)
        u = 2.0f - u;
    return 1.0f - EaseQuadratic(u);
}

void CEye::LookAt(float axisAngle, float flyAngle, float strainDegrees, float& turn, float& k)
{
    float delta = flyAngle - axisAngle + 180.0f;
    // Wraps the difference into -180 up to but not including 180, so the shorter way round is
    // taken: axis 170 and fly -170 give 20, not -340.
    delta = delta - std::floor(delta / 360.0f) * 360.0f - 180.0f;
    k = 1.0f;
    if (delta > 90.0f)
    {
        // Mirrors a fly behind the eye to the front. A difference of 135 becomes 45 with k = 0.75;
        // at 90 the mirrored angle is still 90 and k is 1, so nothing jumps as the fly crosses
        // over.
        delta = 180.0f - delta;
        k = (delta / 90.0f + 1.0f) / 2.0f;
    }
    else if (delta < -90.0f)
    {
        delta = -180.0f - delta;
        k = (delta / -90.0f + 1.0f) / 2.0f;
    }
    // The absolute value keeps the lower clamp bound from exceeding the upper one when strain is
    // negative.
    const float limit = std::fabs(strainDegrees);
    turn = std::clamp(delta, -limit, limit);
}

void CEye::Draw(const Matrix3& m) const
{
    const Vector2<float> c = m.TransformPoint(uv);
    const Vector2<float> e = m.TransformPoint(uv + look);
    const float length = (e - c).Length();
    const float axis = Atan2Degrees(e.x - c.x, c.y - e.y);

    float turn = 0.0f;
    float k = 1.0f;
    Vector2<float> fly;
    if (s_flySource && s_flySource(fly))
        LookAt(axis, Atan2Degrees(fly.x - c.x, c.y - fly.y), strain, turn, k);
    const float open = GetOpenness();

    CGraphics* graphics = CGraphics::Get();
    if (eyeballMaterial)
    {
        // The full width comes to the uv width times scale times length: 0.25 * 2 * 4 = 2 board
        // units, so hx is 1.
        const float s = eyeballScale * length * 0.5f;
        const float hx = (eyeballUvs.z - eyeballUvs.x) * s;
        const float hy = (eyeballUvs.w - eyeballUvs.y) * s;
        // Blinking and a fly behind the eye both squash the ball's height, and their factors
        // multiply.
        const Vector4<float> rect(-hx, -hy * open * k, hx, hy);
        graphics->DrawQuad(c, rect, eyeballMaterial.Get(), kFrogFixedLight, eyeballUvs, axis + turn);
        // The highlight shares the ball's rectangle, squash included, but has rotation 0 so that
        // the glint does not turn with the eye.
        if (highlightMaterial)
            graphics->DrawQuad(c, rect, highlightMaterial.Get(), kFrogFixedLight, highlightUvs, 0.0f);
    }
    if (eyelidMaterial)
    {
        const float s = eyelidScale * length * 0.5f;
        const float hx = (eyelidUvs.z - eyelidUvs.x) * s;
        const float hy = (eyelidUvs.w - eyelidUvs.y) * s;
        // The lid's height grows from 1 time its size when fully open to 1.75 times when shut;
        // open * k = 0.5 gives 1.375.
        const Vector4<float> rect(-hx, -hy * ((1.0f - open * k) * 0.75f + 1.0f), hx, hy);
        // The lid follows just the flexibility share of the ball's turn; at 0 it stays on the
        // axis.
        graphics->DrawQuad(c, rect, eyelidMaterial.Get(), kFrogFixedLight, eyelidUvs, axis + flexibility * turn);
    }
}
