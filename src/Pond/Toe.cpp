// Toes of the frog's feet; see Toe.h.
#include "Pond/Toe.h"

#include "Core/Game.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Pond/Eye.h"
#include "Pond/FrogMaths.h"
#include "Pond/Pond.h"

#include <algorithm>
#include <cmath>

using namespace frogmaths;

namespace
{
// Turns a toe's settings and its foot's place into two quads, one for the toe and one for its
// shadow. Aim sets the target angle, Update works out the angle, the tip and both layouts from it,
// and Draw places the quads, so a frame relies on that order. Both angles start as kUnset, so the
// first Aim has to come before the first Update.
CRule<float> s_heldHeight("frog/heldheight");
CRule<float> s_shadowBias("graphics/shadowbias");

// Widens the box (x0, y0, x1, y1) to hold a square reaching `radius` to each side of the centre; a
// null box is left alone.
void Grow(Vector4<float>* bounds, const Vector2<float>& centre, float radius)
{
    if (!bounds)
        return;
    bounds->x = std::min(bounds->x, centre.x - radius);
    bounds->y = std::min(bounds->y, centre.y - radius);
    bounds->z = std::max(bounds->z, centre.x + radius);
    bounds->w = std::max(bounds->w, centre.y + radius);
}
} // namespace

void CToe::LoadRules()
{
    s_heldHeight.Load();
    s_shadowBias.Load();
}

void CToe::Load(CXmlNode& element)
{
    m_length = ReadFloat(element, "length", 0.0f);
    m_angleDown = ReadFloat(element, "angledn", 0.0f);
    m_angleUp = ReadFloat(element, "angleup", 0.0f);
    m_phase = ReadMilliseconds(element, "phase");
    m_period = ReadFloat(element, "period", 0.0f);

    CXmlNode* foot = element.Parent();
    CXmlNode* feet = foot ? foot->Parent() : nullptr;
    const std::string& type = element.GetAttribute("toe");
    CXmlNode* library = feet ? feet->FindPath("toes") : nullptr;
    CXmlNode* entry = library && !type.empty() ? library->FindPath(type) : nullptr;
    if (!entry)
        return;

    m_radius = ReadFloat(*entry, "radius", 0.0f);
    const Vector4<float> uvs = ReadUvs(*entry, "uvs");
    // The picture is taken as a strip with an end piece half its width long at both ends. UVs (0,
    // 0, 0.25, 1) give a half width of 0.125 and a span of 0.75 between the joint and the tip.
    m_halfWidth = (uvs.z - uvs.x) * 0.5f;
    m_span = (uvs.w - uvs.y) - 2.0f * m_halfWidth;

    CMaterialSet* materials = CMaterialSet::Get();
    CRefPtr<CMaterial> main = materials->FindMaterial(entry->GetAttribute("material"));
    // A toe whose picture draws nothing shows its shadow even when down, so
    // the foot is seen at all.
    const bool drawsNothing = !main || main->IsNullStyle();
    m_shadowWhenDown = ReadBool(*entry, "shadowwhendown", drawsNothing);

    // The origin sits on the joint and the tip lies at y = -m_span, so scaling y by length /
    // m_span puts the tip exactly at the wanted length.
    const Vector4<float> rect(-m_radius, -(m_halfWidth + m_span), m_radius, m_halfWidth);
    m_main.SetMaterial(main.Get());
    m_main.SetQuadRect(0, rect);
    m_main.SetQuadUVs(0, 0, uvs);
    m_main.SetQuadUVs(0, 1, uvs);
    m_main.SetColour(kFrogFixedLight);
    m_shadow.SetMaterial(materials->FindMaterial(entry->GetAttribute("shadow")).Get());
    m_shadow.SetQuadRect(0, rect);
    m_shadow.SetQuadUVs(0, 0, uvs);
    m_hasPicture = true;
}

void CToe::Aim(const Vector2<float>& direction, int mode)
{
    m_to = DirectionAngle(direction);
    // The first aim has no angle to turn from, so the toe starts at its target.
    if (m_from == kUnset)
        m_from = m_to;
    // Shifts the start by a full turn so that the toe takes the shorter way: from 10 to 350 the
    // start becomes 370, and the toe turns 20 degrees instead of 340.
    if (m_to - m_from > 180.0f)
        m_from += 360.0f;
    if (m_to - m_from < -180.0f)
        m_from -= 360.0f;
    if (mode != kStepping && m_mode == kStepping)
        m_from = GetAngle(nullptr);
    // The phase puts the start in the future; until then GetAngle sees a negative elapsed time and
    // holds the old angle.
    if (mode == kStepping)
        m_stepStart = CGame::Get()->GetTime() + m_phase;
    m_mode = mode;
}

float CToe::GetAngle(float* lift) const
{
    const int64_t elapsed = CGame::Get()->GetTime() - m_stepStart;
    // A step of no length is taken at once.
    const float u = m_period > 0.0f ? static_cast<float>(elapsed) * 0.001f / m_period : (elapsed >= 0 ? 1.0f : 0.0f);
    if (lift)
        *lift = 0.0f;
    if (!(u > 0.0f))
        return m_from;
    // Returns the target itself and not a blend, because Update compares with == to see that the
    // step is over.
    if (u >= 1.0f)
        return m_to;
    // The lift is 0 at both ends of the step and peaks at 30 degrees halfway; at u = 0.25 it is
    // 15.
    if (lift)
        *lift = 30.0f * (1.0f - std::cos(2.0f * kPi * u)) * 0.5f;
    const float e = EaseQuadratic(u);
    return e * m_to + (1.0f - e) * m_from;
}

void CToe::Lay(CQuadList& quads, const Vector2<float>& from, const Vector2<float>& to) const
{
    const float length = (from - to).Length();
    // A picture with no span between its ends is shown at its own size.
    quads.scale = Vector2<float>(1.0f, m_span > 0.0f ? length / m_span : 1.0f);
    // The picture points toward negative y when unrotated, hence the swapped order of the y
    // difference.
    quads.rotation = Atan2Degrees(to.x - from.x, from.y - to.y);
}

// Settles the angle first, then the tip's height, the curl and the tip's place, and lays both
// quads last, since each stage uses the one before.
void CToe::Update(const Vector3<float>& position, const Vector3<float>& base, float sway)
{
    m_current = m_from;
    float lift = 0.0f;
    if (m_mode == kStepping)
    {
        m_current = GetAngle(&lift);
        if (m_current == m_to)
        {
            m_from = m_to;
            m_mode = kIdle;
        }
    }
    else
    {
        m_from = m_to;
        m_mode = kIdle;
        m_current = m_to;
        lift = 30.0f * base.z;
    }
    const float h = base.z;
    m_tipHeight = h + m_length * std::sin(lift * kToRadians);
    // The lifted foot curls its toes toward their "up" angle; a rule of 0
    // leaves them down.
    const float held = s_heldHeight.value;
    // With sway 0, a foot at the full held height gives 1 (all "up") and at half of it 0.5; a
    // positive sway can carry the weight past 1.
    const float w = held != 0.0f ? (2.0f * sway + 1.0f) * (h / held) : 0.0f;
    // The curl goes on only after the test for the step's end, which it would upset, and stays out
    // of m_from and m_to so that it cannot build up from frame to frame.
    m_current += w * m_angleUp + (1.0f - w) * m_angleDown;
    // A lifted toe looks shorter from above: at 30 degrees a length of 0.2 reaches about 0.173 and
    // adds 0.1 to the tip's height.
    m_tip = Vector2<float>(base.x, base.y) +
            Rotate(Vector2<float>(0.0f, -1.0f), m_current) * (m_length * std::cos(lift * kToRadians));

    m_position = position;
    const Vector2<float> at(position.x, position.y);
    Lay(m_main, at, m_tip);

    if (m_shadowWhenDown || m_tipHeight > 0.0f)
    {
        m_shadowVisible = true;
        const float b = s_shadowBias.value;
        const Vector3<float>& l = CPond::GetLightVector();
        const Vector2<float> light(l.x, l.y);
        // Each end is displaced by its own height, so the shadow of a toe with a raised tip
        // differs from the toe in length and direction.
        const Vector2<float> sp = at + light * (position.z + b);
        const Vector2<float> st = m_tip + light * (m_tipHeight + b);
        Lay(m_shadow, sp, st);
    }
    else
    {
        m_shadowVisible = false;
    }
}

void CToe::Draw(int mode, const Vector3<float>& v, Vector4<float>* bounds)
{
    const Vector2<float> at(m_position.x, m_position.y);
    if (mode == 0)
    {
        m_main.translation = Vector3<float>(at.x, at.y, 0.0f);
        m_main.Draw();
        return;
    }
    if (mode == 1)
    {
        if (!m_shadowVisible)
            return;
        const float b = s_shadowBias.value;
        const Vector3<float>& l = CPond::GetLightVector();
        const Vector2<float> p = at + Vector2<float>(l.x + v.x, l.y + v.y) * (m_position.z + b);
        m_shadow.translation = Vector3<float>(p.x, p.y, v.z);
        m_shadow.Draw();
        Grow(bounds, m_tip + Vector2<float>(l.x, l.y) * (m_tipHeight + b), m_radius);
        return;
    }
    // This mode lays the shadow quad afresh, replacing the scale and rotation Update gave it, so
    // Update has to run again before mode 1 draws.
    const float a = DirectionAngle(Vector2<float>(v.x, v.y)) + m_angleDown;
    const Vector2<float> tip = at + Rotate(Vector2<float>(0.0f, -1.0f), a) * m_length;
    Lay(m_shadow, at, tip);
    m_shadow.translation = Vector3<float>(at.x, at.y, 0.0f);
    m_shadow.Draw();
    Grow(bounds, tip, m_radius);
}
