// The frog's body pictures, pinned to the skeleton; see Flap.h.
#include "Pond/Flap.h"

#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Pond/FrogMaths.h"
#include "Pond/Pond.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <cmath>

using namespace frogmaths;

namespace
{
// Holds the value read by the last LoadRules; PinPoint adds it to each joint's lift.
CRule<float> s_shadowBias("graphics/shadowbias");
CFlapTongue::Maker s_tongueMaker = nullptr;
constexpr int kMaxJoint = 1000;

// A joint of the skeleton by its index; a species has a few dozen.
int ReadJoint(CXmlNode& pin)
{
    return CNumberReader(pin).Int(pin, "joint", 0, 0, kMaxJoint);
}
} // namespace

void CFlapTongue::SetMaker(Maker maker)
{
    s_tongueMaker = maker;
}

CFlapTongue::Maker CFlapTongue::GetMaker()
{
    return s_tongueMaker;
}

void CFlap::LoadRules()
{
    s_shadowBias.Load();
}

void CFlap::Parse(CXmlNode& element)
{
    // A group starts the chain at its first flap, while a flap element hands over to its next
    // sibling. With neither found, this flap keeps its defaults and has no picture.
    CXmlNode* flap = element.Name() == "flap" ? element.FindNextSibling("flap") : element.FindPath("flap");
    if (flap)
        ParseFlap(*flap);
}

void CFlap::ParseFlap(CXmlNode& flap)
{
    m_crop = ReadVector2(flap, "crop", Vector2<float>(1.0f, 1.0f));
    m_breathe = ReadVector2(flap, "breathe", Vector2<float>(1.0f, 1.0f));
    m_breathDuration = ReadFloat(flap, "breathduration", 0.0f);

    CXmlNode* pinA = flap.FindPath("pin");
    // Each early return below leaves m_hasPicture false, so Draw shows nothing for this flap; the
    // children and the rest of the chain are not read either.
    if (!pinA)
        return;
    m_pinA = ReadJoint(*pinA);
    m_uvA = ReadVector2(*pinA, "uv", Vector2<float>(0.0f, 0.0f));
    CXmlNode* pinB = pinA->FindNextSibling("pin");
    if (!pinB)
        return;
    m_pinB = ReadJoint(*pinB);
    m_uvB = ReadVector2(*pinB, "uv", Vector2<float>(0.0f, 0.0f));
    CXmlNode* look = pinB->FindNextSibling("material");
    if (!look)
        return;

    m_off = ReadVector2(*look, "off", Vector2<float>(0.0f, 0.0f));
    const bool mirror = ReadBool(*look, "mirror", false);
    // The quad is laid out relative to pin A, so moving, scaling and turning it leave that pin on
    // its joint. A crop of (0.5, 0.25) with pin A at (0.25, 0.0625) gives (-0.25, -0.0625, 0.25,
    // 0.1875).
    m_rect = Vector4<float>(-m_uvA.x, -m_uvA.y, m_crop.x - m_uvA.x, m_crop.y - m_uvA.y);
    Vector4<float> picture(m_off.x, m_off.y, m_off.x + m_crop.x, m_off.y + m_crop.y);
    // Mirroring swaps the texture's left and right edges and leaves the rectangle alone, so the
    // pins keep their places.
    if (mirror)
        std::swap(picture.x, picture.z);
    const Vector3<float> normal(0.0f, 0.0f, mirror ? -1.0f : 1.0f);

    CMaterialSet* materials = CMaterialSet::Get();
    m_main.SetMaterial(materials->FindMaterial(look->GetAttribute("main")).Get());
    m_main.SetQuadRect(0, m_rect);
    m_main.SetQuadUVs(0, 0, picture);
    m_main.SetQuadUVs(0, 1, picture);
    m_main.normal = normal;
    m_shadow.SetMaterial(materials->FindMaterial(look->GetAttribute("shadow")).Get());
    m_shadow.SetQuadRect(0, m_rect);
    m_shadow.SetQuadUVs(0, 0, picture);
    m_shadow.normal = normal;
    // A value not above zero tells Draw that the width has still to be measured.
    m_widthScale = -1.0f;
    m_uvLength = (m_uvA - m_uvB).Length();
    m_hasPicture = true;

    for (CXmlNode& child : flap.Children())
    {
        if (child.Name() == "blob")
        {
            // The blob is loaded in place and taken out again if Load fails, so Draw meets no
            // half-read blob.
            m_blobs.emplace_back();
            if (!m_blobs.back().Load(child))
                m_blobs.pop_back();
        }
        else if (child.Name() == "eye")
        {
            m_eyes.emplace_back();
            m_eyes.back().Parse(child);
        }
    }
    if (CXmlNode* tongue = flap.FindPath("tongue"))
        if (CFlapTongue::Maker make = CFlapTongue::GetMaker())
            m_tongue = make(*tongue);

    if (flap.FindNextSibling("flap"))
    {
        // The nested flap is given this element, not its own; its Parse steps on to the next
        // sibling, and so on down the chain.
        m_nested = std::make_unique<CFlap>();
        m_nested->Parse(flap);
    }
}

Vector2<float> CFlap::PinPoint(CSkeleton* skeleton, int joint, int mode, const Vector3<float>& offset) const
{
    // A missing skeleton or joint puts the pin at the board's origin rather than stopping the
    // draw.
    const CJoint* j = skeleton ? skeleton->GetJointConst(joint) : nullptr;
    if (!j)
        return Vector2<float>(0.0f, 0.0f);
    if (mode != 1)
        return j->position;
    const Vector3<float>& light = CPond::GetLightVector();
    // The bias is part of the lift, so it displaces the shadow even of a joint whose held height
    // is 0. With light plus offset at (0.5, 0.25) and a lift of 2, the pin moves by (1, 0.5).
    const float lift = skeleton->GetHeldHeight(joint) + s_shadowBias.value;
    return j->position + Vector2<float>(light.x + offset.x, light.y + offset.y) * lift;
}

Vector2<float> CFlap::GetBreathFactor() const
{
    if (!(m_breathDuration > 0.0f))
        return Vector2<float>(1.0f, 1.0f);
    const float t =
        static_cast<float>(CGame::Get()->GetTime() - m_breathStart) * 0.001f / m_breathDuration;
    // Written as a negated test so that a time that is not a number also ends in the resting
    // scale.
    if (!(t > 0.0f && t < 1.0f))
        return Vector2<float>(1.0f, 1.0f);
    // k rises smoothly from 0 to 1 at mid-breath and falls back, so the swelling starts and ends
    // without a jerk. For a breathe.x of 1.2, t = 0.25 gives k = 0.5 and 1.1, and t = 0.5 gives
    // the full 1.2.
    const float k = (1.0f - std::cos(2.0f * kPi * t)) * 0.5f;
    return Vector2<float>((1.0f - k) + k * m_breathe.x, (1.0f - k) + k * m_breathe.y);
}

Vector4<float> CFlap::LightColour(const Vector3<float>& light, float angle)
{
    const Vector2<float> turned = Rotate(Vector2<float>(light.x, light.y), angle + 90.0f);
    Vector3<float> n(turned.x, turned.y, light.z);
    // A light of almost no length, or one that is not a number, cannot be normalised; the straight
    // normal used instead yields the colour (0.5, 0.5, 1).
    const float squared = n.Dot(n);
    if (!(squared >= 1e-20f))
        n = Vector3<float>(0.0f, 0.0f, -1.0f);
    else
        n = n * (1.0f / std::sqrt(squared));
    // Packs components from -1..1 into the 0..1 range of a colour, with x and z negated: (0.6, 0,
    // -0.8) becomes (0.2, 0.5, 0.9).
    return Vector4<float>(0.5f - 0.5f * n.x, 0.5f + 0.5f * n.y, 0.5f - 0.5f * n.z, 1.0f);
}

Matrix3 CFlap::PictureToBoard(const Vector2<float>& pin, const Vector2<float>& scale, float angle,
                              const Vector2<float>& at)
{
    const float c = std::cos(angle * kToRadians);
    const float s = std::sin(angle * kToRadians);
    Matrix3 m;
    // Row vectors: p' = ((p - pin) S) R + at.
    m.m[0] = scale.x * c;
    m.m[1] = scale.x * s;
    m.m[3] = -scale.y * s;
    m.m[4] = scale.y * c;
    // The translation cancels where the pin would land by itself and then adds the target. With
    // pin.x 0.5, scale 2, no turn and at.x 3 it is 2, and the pin lands at 0.5 * 2 + 2 = 3.
    m.m[6] = at.x - (pin.x * m.m[0] + pin.y * m.m[3]);
    m.m[7] = at.y - (pin.x * m.m[1] + pin.y * m.m[4]);
    return m;
}

void CFlap::Draw(CSkeleton* skeleton, int mode, const Vector3<float>& offset, Vector4<float>* bounds)
{
    // The nested flap goes first so that this one covers it, and before the picture test so that
    // it shows even when this flap has none.
    if (m_nested)
        m_nested->Draw(skeleton, mode, offset, bounds);
    if (!m_hasPicture)
        return;

    const Vector2<float> a = PinPoint(skeleton, m_pinA, mode, offset);
    const Vector2<float> b = PinPoint(skeleton, m_pinB, mode, offset);
    const float z = offset.z;
    const Vector2<float> d = a - b;
    const Vector2<float> u = m_uvA - m_uvB;
    const float apart = d.Length();

    // Two pins on one picture point give no length to measure by: the
    // picture is then shown at its own size.
    if (!(m_uvLength > 0.0f))
    {
        m_widthScale = 1.0f;
        m_stretch = 1.0f;
    }
    else
    {
        // Measured once and then kept. If the measured length was 0 the test still holds at the
        // next draw, and the width is tried again.
        if (!(m_widthScale > 0.0f))
        {
            const CBone* bone = skeleton ? skeleton->FindBone(m_pinA, m_pinB) : nullptr;
            m_widthScale = (bone ? bone->RestLength() : apart) / m_uvLength;
        }
        // Taken afresh each draw and applied to the picture's y. With 0.25 between the pins in the
        // picture, a bone of length 1 and joints now 1.5 apart, the width scale is 4 and the
        // stretch 6.
        m_stretch = apart / m_uvLength;
    }
    // The signed turn from the picture's pin line to the board's, from their cross and dot
    // products: u = (0, -0.5) and d = (2, 0) give 90 degrees.
    const float angle = Atan2Degrees(u.x * d.y - u.y * d.x, u.x * d.x + u.y * d.y);
    const Matrix3 m = PictureToBoard(m_uvA, Vector2<float>(m_widthScale, m_stretch), angle, a);

    // Drawn between the nested flap and this flap's own picture, in each mode. The matrix is built
    // without the breath, so tongue, blobs and eyes do not swell with the quad.
    if (m_tongue)
        m_tongue->Draw(m, mode, offset, bounds);

    const Vector2<float> f = GetBreathFactor();
    const Vector2<float> s(f.x * m_widthScale, f.y * m_stretch);

    // Both flat modes use the shadow quad and return before the blobs and eyes, which belong to
    // the lit body.
    if (mode == 1 || mode == 2)
    {
        m_shadow.translation = Vector3<float>(a.x, a.y, z);
        m_shadow.scale = s;
        m_shadow.rotation = angle;
        m_shadow.Draw();
        // As far as the flap reaches at any moment of a breath, so the
        // bounds hold still while it breathes and only the flap's own
        // shadow changes.
        if (bounds)
        {
            const Vector2<float> most(m_widthScale * (m_breathDuration > 0.0f ? std::max(1.0f, m_breathe.x) : 1.0f),
                                      m_stretch * (m_breathDuration > 0.0f ? std::max(1.0f, m_breathe.y) : 1.0f));
            CGraphics::ExtendBounds(*bounds, a,
                                    Vector4<float>(m_rect.x * most.x, m_rect.y * most.y, m_rect.z * most.x,
                                                   m_rect.w * most.y));
        }
        return;
    }

    // The colour depends on the flap's angle, so it has to be worked out again at each draw.
    m_main.SetColour(LightColour(CPond::GetLightVector(), angle));
    m_main.translation = Vector3<float>(a.x, a.y, z);
    m_main.scale = s;
    m_main.rotation = angle;
    m_main.Draw();
    for (const CBlob& blob : m_blobs)
        blob.Draw(m);
    for (const CEye& eye : m_eyes)
        eye.Draw(m);
}

void CFlap::Blink()
{
    for (CEye& eye : m_eyes)
        eye.StartBlink();
    if (m_nested)
        m_nested->Blink();
}

void CFlap::StartBreath()
{
    // Starting again during a breath restarts it from the resting scale.
    m_breathStart = CGame::Get()->GetTime();
    if (m_nested)
        m_nested->StartBreath();
}

void CFlap::ThrowTongue()
{
    if (m_tongue)
        m_tongue->Throw();
}

void CFlap::CancelTongue()
{
    if (m_tongue)
        m_tongue->Cancel();
}
