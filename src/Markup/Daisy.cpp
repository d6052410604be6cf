// The daisy ornament; see Daisy.h.
#include "Markup/Daisy.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/MathsConstants.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Markup/ButtonRecord.h"
#include "Markup/Milliseconds.h"
#include "Puzzle/Score.h"

#include <algorithm>
#include <cmath>

namespace
{
float ScoreCardScore()
{
    // Outside play there is no score card: the flower stands full.
    CScore* score = CScore::Exists();
    return score ? score->GetScore() : 1.0f;
}

// Shared by all daisies and never null, since SetScoreSource puts the default back when given
// null. CurrentScore can therefore call it without a test.
CDaisy::ScoreSource s_scoreSource = &ScoreCardScore;

constexpr float kPi = kTwoPi * 0.5f;

// A turn by cos and sin: the half-angle form goes astray near half a turn.
Matrix3 Rotation(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

// Times in seconds, sizes and places in texture units, each within reason.
constexpr float kMaxSeconds = 3600.0f;
constexpr float kMaxSize = 1.0e6f;

// Zero is allowed here: Animate takes a pop or drop time of zero as a change that is over at once.
float ReadSeconds(CNumberReader& numbers, CXmlNode* element, const char* name, float fallback)
{
    return numbers.Float(*element, name, fallback, 0.0f, kMaxSeconds);
}

Vector2<float> ReadCentre(CNumberReader& numbers, CXmlNode* element)
{
    return numbers.Float2(*element, "centre", Vector2<float>(0.5f, 0.5f), -kMaxSize, kMaxSize);
}

CXmlNode* FindChild(CXmlNode* parent, const char* name)
{
    for (CXmlNode* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling())
        if (child->Name() == name)
            return child;
    return nullptr;
}

// One petal picture: its cell of the sheet, and the same cell moved so that "centre" lies at the
// origin, the point the petal is turned about. A cell (0, 0, 0.25, 0.5) with centre (0, 0.25)
// gives the rect (0, -0.25, 0.25, 0.25), a petal reaching out along x.
struct CShape
{
    Vector4<float> uvs;
    Vector4<float> rect;
};
} // namespace

void CDaisy::SetScoreSource(ScoreSource source)
{
    s_scoreSource = source ? source : &ScoreCardScore;
}

float CDaisy::CurrentScore()
{
    return s_scoreSource();
}

// Starting from the current frame lets an Animate in this frame or the next count its time; see
// the gap test there.
CDaisy::CDaisy() : m_lastDrawn(CFrameClock::GetFrame())
{
    Load();
}

// SetQuadRect lays the quad out afresh before the turn. TransformQuad works on the corners as they
// stand, so without the reset the turns would add up from call to call.
void CDaisy::PlaceQuad(int quad, const Vector4<float>& rect, float angle)
{
    m_petalQuads.SetQuadRect(quad, rect);
    m_petalQuads.TransformQuad(quad, Rotation(angle));
}

// Builds the flower in its full state, with each petal shown. The batches and the petal list are
// emptied first, so any early return leaves a daisy with nothing to draw or animate. Place and
// scale come from the members, not the document.
void CDaisy::Load()
{
    m_petals.clear();
    m_petalQuads.Clear();
    m_shadowQuads.Clear();
    CXmlHandle document;
    std::string reason;
    if (!CXmlNode::LoadFile(document, "daisy", CFileSystem::kLocData, &reason))
    {
        WarningOnce("daisy.xml", "no daisy: daisy.xml: " + reason);
        return;
    }
    CXmlNode* root = document.Root();
    if (!root)
        return;
    CNumberReader numbers(*root);
    // The two times stay in seconds, as Animate divides by them; the two delays become
    // milliseconds, as they are compared with m_clock.
    m_popTime = ReadSeconds(numbers, root, "poptime", 1.0f);
    m_dropTime = ReadSeconds(numbers, root, "droptime", 1.0f);
    m_popDelay = SecondsToMs(ReadSeconds(numbers, root, "popdelay", 0.1f));
    m_dropDelay = SecondsToMs(ReadSeconds(numbers, root, "dropdelay", 0.1f));
    CXmlNode* petals = FindChild(root, "petals");
    if (!petals)
        return;
    // Bounded so that a broken document cannot ask for more quads than a
    // batch holds.
    // A daisy of no petals or no rings of them is no daisy.
    const int perLayer = numbers.Int(*petals, "perlayer", 12, CNumberReader::Above(0), 256);
    const int layers = numbers.Int(*petals, "layers", 3, CNumberReader::Above(0), 32);
    // Degrees each ring turns from the one before.
    const float offset = numbers.Float(*petals, "offset", 105.0f, -360.0f, 360.0f);
    const Vector4<float> dimmest =
        CButtonRecord::ParseColour(petals, "dimmest", Vector4<float>::One, 0.0f, CButtonRecord::kMaxColour);

    std::vector<CShape> shapes;
    for (CXmlNode* child = petals->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() == "__content")
            continue;
        // A petal is as large as its cell of the sheet.
        const Vector4<float> uvs =
            numbers.Rect(*child, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxSize, kMaxSize);
        const Vector2<float> c = ReadCentre(numbers, child);
        shapes.push_back({uvs, Vector4<float>(uvs.x - c.x, uvs.y - c.y, uvs.z - c.x, uvs.w - c.y)});
    }
    if (shapes.empty() || perLayer <= 0 || layers <= 0)
        return;

    // One quad more than the petals, for the pollen.
    m_petalQuads.Reserve(layers * perLayer + 1);
    m_petalQuads.SetMaterial(CMaterialSet::Get()->FindMaterial(root->GetAttribute("material")).Get());
    m_petalQuads.translation = Vector3<float>(m_position.x, m_position.y, 1.0f);
    m_petalQuads.scale = Vector2<float>(m_scale, m_scale);

    const float step = kTwoPi / static_cast<float>(perLayer);
    // Slightly more than a full turn, which keeps each threshold below 1, so a score of 1 shows
    // the whole flower. With 12 petals in 3 rings the step is 30 degrees and the denominator 370,
    // so no threshold can exceed 360 / 370, about 0.973.
    const float denominator = kTwoPi + step / static_cast<float>(layers);
    float theta = 0.0f;
    size_t shape = 0;
    int quad = 0;
    for (int ring = 0; ring < layers; ++ring)
    {
        // Runs from the dimmest colour in the first ring to white in the last: 0, 0.5, 1 for three
        // rings. The max avoids dividing by zero for a single ring, which then takes the dimmest
        // colour.
        const float f = static_cast<float>(ring) / static_cast<float>(std::max(layers - 1, 1));
        const Vector4<float> colour = dimmest + (Vector4<float>::One - dimmest) * f;
        for (int i = 0; i < perLayer; ++i)
        {
            CPetal petal;
            petal.quad = quad;
            petal.state = kShown;
            petal.rect = shapes[shape].rect;
            petal.angle = theta;
            petal.colour = colour;
            // The petal's direction, a quarter turn on, as a share of the turn. With the default
            // layout the first petal has 90 / 370, about 0.243, and the first of the second ring,
            // at 465 degrees, has 195 / 370, about 0.527. The rings thus mix in the order of
            // popping and dropping.
            petal.threshold = std::fmod(theta + kPi / 2.0f, kTwoPi) / denominator;
            m_petals.push_back(petal);
            m_petalQuads.AddQuadSimple(petal.rect, shapes[shape].uvs, colour);
            m_petalQuads.SetQuadColourAt(quad, colour);
            m_petalQuads.TransformQuad(quad, Rotation(theta));
            ++quad;
            theta += step;
            // The pictures are dealt out in turn and the count carries on into the next ring, so a
            // ring need not begin with the first picture.
            shape = (shape + 1) % shapes.size();
        }
        theta += offset * kTwoPi / 360.0f;
    }
    // Animate relies on this order: it compares a petal with its neighbour to drop from the top
    // down, and walks upwards to pop. The quads stay in the order they were added, which is why
    // each petal keeps its own quad number.
    std::stable_sort(m_petals.begin(), m_petals.end(),
                     [](const CPetal& a, const CPetal& b) { return a.threshold < b.threshold; });
    if (CXmlNode* pollen = FindChild(root, "pollen"))
    {
        const Vector4<float> uvs =
            numbers.Rect(*pollen, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxSize, kMaxSize);
        const Vector2<float> c = ReadCentre(numbers, pollen);
        const float s = numbers.Float(*pollen, "scale", 1.0f, CNumberReader::Above(0.0f), kMaxSize);
        m_petalQuads.AddQuadSimple(Vector4<float>(uvs.x - c.x, uvs.y - c.y, uvs.z - c.x, uvs.w - c.y) * s, uvs,
                                   Vector4<float>::One);
        // After the loops quad equals the number of petals, which is the index of the quad just
        // added. The pollen has no entry in m_petals, so it neither pops nor drops.
        m_petalQuads.SetQuadColourAt(quad, Vector4<float>::One);
    }
    // The shadow is a copy of the petal batch, so it is made once the petals and pollen are in.
    RebuildShadow();
    m_clock = 0;
}

// Moves the batches by their translation; the quads keep their corners. The shadow offset is in
// the flower's own units: at scale 100, an offset of (0.02, 0.03) puts the shadow 2 and 3 units
// away.
void CDaisy::SetPosition(const Vector2<float>& p)
{
    if (p == m_position)
        return;
    m_position = p;
    m_petalQuads.translation = Vector3<float>(p.x, p.y, m_petalQuads.translation.z);
    const Vector2<float> s = p + m_shadowOffset * m_scale;
    m_shadowQuads.translation = Vector3<float>(s.x, s.y, m_shadowQuads.translation.z);
}

void CDaisy::SetScale(float s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    m_petalQuads.scale = Vector2<float>(s, s);
    m_shadowQuads.scale = Vector2<float>(s, s);
    // The shadow's distance grows with the flower, so its translation has to be worked out again
    // along with the scale.
    const Vector2<float> at = m_position + m_shadowOffset * s;
    m_shadowQuads.translation = Vector3<float>(at.x, at.y, m_shadowQuads.translation.z);
}

void CDaisy::SetShadowOffset(const Vector2<float>& o)
{
    if (o == m_shadowOffset)
        return;
    m_shadowOffset = o;
    RebuildShadow();
}

// Copies the petal batch as it stands, with its material and any petals in mid-change, then paints
// it black at half the alpha: a petal faded to 0.4 casts a shadow of 0.2. Being a copy, it does
// not follow later changes to the petals until it is rebuilt. With a zero offset the batch is left
// empty.
void CDaisy::RebuildShadow()
{
    m_shadowQuads.Clear();
    if (m_shadowOffset == Vector2<float>())
        return;
    m_shadowQuads = m_petalQuads;
    const int count = m_petalQuads.GetQuadCount();
    for (int quad = 0; quad < count; ++quad)
    {
        const float alpha = m_petalQuads.GetQuadColour(quad).w;
        m_shadowQuads.SetQuadColourAt(quad, Vector4<float>(0.0f, 0.0f, 0.0f, 0.5f * alpha));
    }
    m_shadowQuads.scale = Vector2<float>(m_scale, m_scale);
    const Vector2<float> at = m_position + m_shadowOffset * m_scale;
    m_shadowQuads.translation = Vector3<float>(at.x, at.y, m_petalQuads.translation.z);
}

// Turning the hold on takes the score of this moment and sets the petals to it directly, without
// popping or dropping. Turning it off moves nothing: Animate then follows the live score again and
// the petals change one by one.
void CDaisy::SetHold(bool on)
{
    if (on)
    {
        m_value = CurrentScore();
        for (CPetal& petal : m_petals)
        {
            if (m_value > petal.threshold)
            {
                PlaceQuad(petal.quad, petal.rect, petal.angle);
                petal.state = kShown;
            }
            else
            {
                // A hidden petal keeps its quad, shrunk to no area, so the quad numbers of the
                // others stay valid.
                m_petalQuads.SetQuadRect(petal.quad, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
                // Popping sets the corners but not the colour, so the colour is made whole here
                // for the next time the petal appears.
                m_petalQuads.SetQuadColourAt(petal.quad, petal.colour);
                petal.state = kHidden;
            }
            RebuildShadow();
        }
    }
    m_hold = on;
}

// Unlike SetHold, this does not place the petals: they pop or drop their way to the value over the
// following Animate calls.
void CDaisy::HoldAt(float value)
{
    m_value = value;
    m_hold = true;
}

// Steps each petal through hidden, popping, shown, dropping and back to hidden, driven by m_value
// against its threshold. Because the test is strict, a score of 0 lets no petal with a threshold
// of 0 appear. m_nextEvent spaces out the starts; changes already begun run side by side.
void CDaisy::Animate(float seconds)
{
    // If the daisy was not drawn in this frame or the one before, no time passes, so its changes
    // wait while it is off screen. The unsigned difference stays right when the frame counter
    // wraps.
    if (static_cast<uint32_t>(CFrameClock::GetFrame() - m_lastDrawn) > 1)
        seconds = 0.0f;
    if (!m_hold)
        m_value = CurrentScore();
    m_clock += SecondsToMs(seconds);

    bool changed = false;
    // Lets at most one petal start popping per call, and none that lies above a petal still
    // dropping.
    bool allowPop = true;
    const size_t count = m_petals.size();
    for (size_t i = 0; i < count; ++i)
    {
        CPetal& petal = m_petals[i];
        switch (petal.state)
        {
        case kShown:
        {
            // The next higher petal has to be hidden, or dropping for longer than the delay,
            // before this one may go. With petals at 0.2, 0.5 and 0.8 and a value falling from 1
            // to 0.4, 0.8 drops first, 0.5 follows after the delay, and 0.2 stays.
            const CPetal* next = i + 1 < count ? &m_petals[i + 1] : nullptr;
            // Petals drop from the highest threshold down.
            if (m_value <= petal.threshold && m_clock > m_nextEvent &&
                (!next || next->state == kHidden ||
                 (next->state == kDropping && m_clock - next->eventTime > m_dropDelay)))
            {
                petal.state = kDropping;
                petal.eventTime = m_clock;
                m_nextEvent = m_clock + m_dropDelay;
            }
            break;
        }
        case kHidden:
            if (allowPop && m_value > petal.threshold && m_clock > m_nextEvent)
            {
                petal.state = kPopping;
                petal.eventTime = m_clock;
                m_nextEvent = m_clock + m_popDelay;
                allowPop = false;
            }
            break;
        case kPopping:
        {
            float t = m_popTime > 0.0f ? static_cast<float>(m_clock - petal.eventTime) * 0.001f / m_popTime : 1.0f;
            if (t < 1.0f)
            {
                // Below, g starts at 0, peaks near 1.34 at t = 0.18 and comes back to 1 at t = 1,
                // where the cosine is zero. The petal therefore meets its resting size without a
                // jump when the other branch takes over.
                t = std::max(t, 0.0f);
                // Grows out of the centre along its length, overshooting and settling.
                const float g = 1.0f - std::exp(-6.0f * t) * std::cos(5.5f * kPi * t);
                // Only the right edge moves; the left one stays put.
                const Vector4<float>& r = petal.rect;
                PlaceQuad(petal.quad, Vector4<float>(r.x, r.y, r.x + (r.z - r.x) * g, r.w), petal.angle);
            }
            else
            {
                PlaceQuad(petal.quad, petal.rect, petal.angle);
                petal.state = kShown;
            }
            changed = true;
            break;
        }
        case kDropping:
        {
            allowPop = false;
            float t = m_dropTime > 0.0f ? static_cast<float>(m_clock - petal.eventTime) * 0.001f / m_dropTime : 1.0f;
            if (t < 1.0f)
            {
                t = std::max(t, 0.0f);
                // The petal keeps its full alpha until t * t passes 0.5, at t of about 0.71, and
                // then fades smoothly to nothing. At t = 0.9, u is 0.62 and about a third of the
                // alpha is left.
                const float u = std::clamp((t * t - 0.5f) / 0.5f, 0.0f, 1.0f);
                const float alpha = petal.colour.w * (1.0f - u * u * (3.0f - 2.0f * u));
                m_petalQuads.SetQuadColourAt(petal.quad,
                                             Vector4<float>(petal.colour.x, petal.colour.y, petal.colour.z, alpha));
                // Swings about a point along the petal, turns with it and falls.
                const float swing = (0.5f - petal.threshold) * t * kTwoPi;
                // The swing depends on the threshold: a petal at 0.1 turns 0.4 of a turn, 144
                // degrees, by the end, one at 0.5 does not swing, and those above turn the other
                // way.
                const Vector2<float> pivot(0.25f, 0.0f);
                const float fall = t * t * m_scale * 0.01f;
                // Back to the resting corners first, since the whole movement is worked out anew
                // from t in each call.
                m_petalQuads.SetQuadRect(petal.quad, petal.rect);
                Matrix3 all;
                // The order matters: the swing is made about the pivot while the petal still lies
                // along x, then the petal is turned to its place, and the fall comes last so that
                // it runs straight along y whatever the petal's angle.
                all.SetTranslation(-pivot);
                all.Multiply(Rotation(swing));
                all.Translate(pivot);
                all.Multiply(Rotation(petal.angle));
                all.Translate(Vector2<float>(0.0f, fall));
                m_petalQuads.TransformQuad(petal.quad, all);
            }
            else
            {
                m_petalQuads.SetQuadRect(petal.quad, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
                m_petalQuads.SetQuadColourAt(petal.quad, petal.colour);
                petal.state = kHidden;
            }
            changed = true;
            break;
        }
        }
    }
    // Copying the batch is worth doing only when a quad has moved or faded. The count test covers
    // a shadow batch that does not match the petals, such as an empty one.
    if (m_shadowOffset != Vector2<float>() && (changed || m_shadowQuads.GetQuadCount() != m_petalQuads.GetQuadCount()))
        RebuildShadow();
}

void CDaisy::Draw()
{
    // Animate measures its gap from this frame number, so a daisy that is animated but not drawn
    // stands still.
    m_lastDrawn = CFrameClock::GetFrame();
    if (m_shadowOffset != Vector2<float>())
    {
        // The bias picks smaller mip levels, which softens the shadow. It is put back before the
        // petals are drawn, so they stay sharp, and they come second so as to lie over the shadow.
        const std::optional<float> bias = COpenGL::SetLodBias(2.0f);
        m_shadowQuads.Draw();
        COpenGL::RestoreLodBias(bias);
    }
    m_petalQuads.Draw();
}
