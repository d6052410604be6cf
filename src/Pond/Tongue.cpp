// The frog's tongue; see Tongue.h.
#include "Pond/Tongue.h"

#include "Core/Ease.h"
#include "Core/Game.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Pond/Fly.h"
#include "Pond/Layer.h"
#include "Pond/PondSound.h"
#include "Puzzle/FastAtan2.h"

#include <cmath>

namespace
{
// Runs a throw of the tongue on a clock and draws it as one quad from the mouth toward the fly's
// home. Throw stamps the start time, Update turns the time since then into an extension and a
// pull, and Draw builds the quad from these two. The caught flag passes from Update to Draw, which
// then shows the fly on the tip; it outlasts the throw until Cancel clears it. Outside a throw,
// Update and Draw return at once.
CRule<float> s_throw("frog/tonguethrow");
CRule<float> s_stick("frog/tonguestick");
CRule<float> s_stretch("frog/tonguestretch");
CRule<float> s_snap("frog/tonguesnap");
CRule<float> s_width("frog/tonguewidth");
CRule<float> s_pullBack("frog/tonguepullback");
CRule<int> s_animationInterval("interval/animation");

constexpr float kRadiansToDegrees = 360.0f / 6.28318530717958647692f;

float EaseInOut(float u)
{
    return Ease(kEaseQuadratic, u);
}

// Hands the flap its way of making tongues during static initialisation, so the flap's code need
// not name this class.
const bool s_makerInstalled = (CFlapTongue::SetMaker(&CTongue::Create), true);
} // namespace

CRefPtr<CFlapTongue> CTongue::Create(CXmlNode& element)
{
    CTongue* tongue = new CTongue;
    s_animationInterval.Load();
    // An interval of zero or less falls back to 25.
    tongue->CUpdate::Register("maingame", s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    tongue->Load(element);
    return CRefPtr<CFlapTongue>::Adopt(tongue);
}

CTongue::~CTongue()
{
    scheduled = false;
}

void CTongue::Load(CXmlNode& element)
{
    m_uv = CLayer::ReadVector2(element, "uv", Vector2<float>(0.0f, 0.0f));
    for (CXmlNode& child : element.Children())
    {
        if (child.Name() != "material")
            continue;
        m_main = CMaterialSet::Get()->FindMaterial(child.GetAttribute("main"));
        m_shadow = CMaterialSet::Get()->FindMaterial(child.GetAttribute("shadow"));
        m_uvs = CLayer::ReadVector4(child, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
        // Only the first material element counts.
        break;
    }
}

void CTongue::Throw()
{
    m_active = true;
    PlayPondSound("slurp");
    m_startTime = CGame::Get()->GetTime();
}

void CTongue::Cancel()
{
    m_active = false;
    m_flyCaught = false;
    if (CFly* fly = CFly::Exists())
        fly->SetState(1);
}

void CTongue::Update(float)
{
    if (!m_active)
        return;
    s_throw.Load();
    s_stick.Load();
    s_stretch.Load();
    s_snap.Load();
    s_pullBack.Load();
    const float T = s_throw.value, S = s_stick.value, R = s_stretch.value, N = s_snap.value, P = s_pullBack.value;
    const float t = static_cast<float>(CGame::Get()->GetTime() - m_startTime) * 0.001f;
    // Tested apart from the phases, so that a late tick which skips the stick phase still catches
    // the fly. The flag keeps the state from being set again on later ticks.
    if (t >= T + S && !m_flyCaught)
    {
        if (CFly* fly = CFly::Exists())
            fly->SetState(0);
        m_flyCaught = true;
    }
    // A phase is entered only while t lies below its end, so none divides by
    // a zero duration.
    if (t < T)
    {
        m_pull = 0.0f;
        m_extension = EaseInOut(t / T);
    }
    else if (t < T + S)
    {
        m_pull = 0.0f;
        m_extension = 1.0f;
    }
    else if (t < T + S + R)
    {
        // With T = 0.1, S = 0.05 and R = 0.2, a time of 0.25 is (0.25 - 0.15) / 0.2 = 0.5 of the
        // way through the stretch.
        m_pull = P * EaseInOut((t - T - S) / R);
        m_extension = 1.0f;
    }
    else if (t < T + S + R + N)
    {
        m_pull = P;
        // The near end stays pulled away while the far end runs back toward the mouth.
        m_extension = 1.0f - EaseInOut((t - (S + R) - T) / N);
    }
    else
    {
        m_extension = 0.0f;
        m_pull = 0.0f;
        if (m_active)
        {
            PlayPondSound("gnom");
            // Ends the throw, so the closing sound plays once.
            m_active = false;
        }
    }
}

void CTongue::Draw(const Matrix3& pictureToBoard, int mode, const Vector3<float>& offset, Vector4<float>* bounds)
{
    if (!m_active)
        return;
    CMaterial* material = mode == 1 ? m_shadow.Get() : m_main.Get();
    CFly* fly = CFly::Exists();
    if (!material || !fly)
        return;
    const Vector2<float> root = pictureToBoard.TransformPoint(m_uv);
    const Vector2<float> d = fly->GetHome() - root;
    const float squared = d.x * d.x + d.y * d.y;
    // When the root lies on the fly's home there is no direction to normalise; this default and
    // the tiny length avoid a division by zero.
    Vector2<float> n(0.0f, 1.0f);
    float length = 1e-10f;
    if (squared >= 1e-20f)
    {
        length = std::sqrt(squared);
        n = d * (1.0f / length);
    }
    // The unrotated quad runs along positive y, so n = (0, 1) needs no turn and n = (1, 0) needs
    // about -90 degrees.
    m_angle = FastAtan2(-n.x, n.y) * kRadiansToDegrees;
    s_width.Load();
    const float W = s_width.value;
    // The near edge lies at the pull and the far edge at the extended length: a length of 2 at
    // extension 0.5 without pull spans 0 to 1.
    const Vector4<float> rect(-W, m_pull, W, length * m_extension);
    const Vector2<float> at(root.x + offset.x, root.y + offset.y);
    CGraphics::Get()->DrawQuad3(Vector3<float>(at.x, at.y, offset.z), rect, material, Vector4<float>::One, m_uvs,
                                m_angle);
    if (bounds)
        CGraphics::ExtendBounds(*bounds, at, rect);
    // The fly is drawn in the main pass alone, at the same far end as the quad's.
    if (mode == 0 && m_flyCaught)
        fly->DrawAt(root + n * (length * m_extension));
}
