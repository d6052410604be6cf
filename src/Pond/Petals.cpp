// The petal gun, the petal records and the shower constants; see Petals.h.
#include "Pond/Petals.h"

#include "Shell/Input.h"
#include "Shell/Plovik.h"
#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/PondSound.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/WinReward.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

// Throws a burst of petals over a won scene and then keeps a shower falling until it is stopped.
// Init builds the records from the petals document, FireGun freezes the scene and sets a start
// time, and Tick throws all records once that time has come, then steps the flying ones and throws
// anew those that have left. Records store no speeds: they hold their previous values and step
// time, from which StepPetal works the speeds out.
REGISTER_SINGLETON(CPetals, "maingame", 50)

namespace
{
CRule<float> s_thumpDelay("petals/thumpdelay");
CRule<float> s_blurAmount("petals/bluramount");
CRule<float> s_blurDuration("petals/blurduration");
CRule<int> s_animationInterval("interval/animation");

constexpr float kDegreesToRadians = 6.28318530717958647692f / 360.0f;
// A step never divides by less: a record thrown before the first frame has
// a previous step time of 0.
constexpr float kMinStep = 0.001f;

// Empty means that the document has not been read yet; as a local static the store is ready
// whenever it is first asked for.
std::optional<CPetals::Shower>& ShowerStore()
{
    static std::optional<CPetals::Shower> shower;
    return shower;
}

float Uniform()
{
    return static_cast<float>(GlobalRandom().Next() / 4294967296.0);
}

// An empty or reversed range gives a and takes no random number, so a petal without a radius gets
// size 0.
float Range(float a, float b)
{
    return a < b ? a + Uniform() * (b - a) : a;
}

// The falling direction of the screen, (0, 1) before the application exists.
Vector2<float> Down()
{
    const CPlovik* app = CPlovik::Exists();
    return app ? app->gravity : Vector2<float>(0.0f, 1.0f);
}

float FrameSeconds()
{
    const CPlovik* app = CPlovik::Exists();
    return app ? app->frameSeconds : 0.025f;
}

// The area petals live in: the current view grown by half a unit each way.
Vector4<float> Area()
{
    const Vector4<float>& v = CView::Current().GetView();
    return Vector4<float>(v.x - 0.5f, v.y - 0.5f, v.z + 1.0f, v.w + 1.0f);
}

void InstallHooks()
{
    CWinReward::SetPetalGun([] { CPetals::Get()->FireGun(); });
    CPuzzle::Hooks().stopPetalGun = [] {
        if (CPetals* petals = CPetals::Exists())
            petals->StopGun();
    };
}

const bool s_hooksInstalled = (InstallHooks(), true);
} // namespace

// Reads the document once and keeps the result, defaults included when that fails, so a missing
// file is not tried again at each step. The reference points into the store and must not be used
// after ClearShower.
const CPetals::Shower& CPetals::GetShower()
{
    std::optional<Shower>& store = ShowerStore();
    if (!store)
    {
        Shower shower;
        CXmlHandle document;
        std::string reason;
        if (CXmlNode::LoadFile(document, "petals", 0, &reason) && document.Root())
        {
            if (CXmlNode* node = document.Root()->FindPath("shower"))
            {
                // The shower holds at most 4096 petals.
                shower.count = CNumberReader(*node).Int(*node, "count", 0, 0, 4096);
                shower.gravity = CLayer::ReadFloat(*node, "gravity", 0.0f);
                shower.friction = CLayer::ReadFloat(*node, "friction", 0.0f);
                shower.maxNudge = CLayer::ReadFloat(*node, "maxnudge", 0.0f);
            }
        }
        else
            WarningOnce("petals", "the petals document (data/petals.xml): " + reason + "; petals float without gravity");
        store = shower;
    }
    return *store;
}

// Gravity, friction and nudge limit take effect at the next step, but the number of records
// changes only when Init runs again.
void CPetals::SetShower(const Shower& shower)
{
    ShowerStore() = shower;
}

void CPetals::ClearShower()
{
    ShowerStore().reset();
}

CPetals::CPetals()
{
    RegisterIn("maingame", "petals");
    s_animationInterval.Load();
    ScheduleInScope("global", s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    CControl::Register("maingame", "modaloverlay");
}

CPetals::~CPetals()
{
    scheduled = false;
}

CBase* CPetals::Init()
{
    m_petals.clear();
    CXmlHandle document;
    if (!CXmlNode::LoadFile(document, "petals", 0) || !document.Root())
    {
        // Called for its side effect: with an empty store, GetShower tries the document itself and
        // gives the warning that this load leaves out.
        GetShower();
        return this;
    }
    CXmlNode& root = *document.Root();
    const Shower& shower = GetShower();
    // SetShower can bring in a count the document reader has not limited, so the ceiling is
    // applied again here.
    m_petals.resize(static_cast<size_t>(std::min(shower.count, 4096)));
    size_t kinds = 0;
    for (CXmlNode& child : root.Children())
    {
        if (child.Name() != "petal" || kinds >= m_petals.size())
            continue;
        LoadPetal(m_petals[kinds++], child);
    }
    // The first records are the kinds themselves, the rest copies of random ones: with 3 kinds and
    // a count of 10, records 3 to 9 are copies. Without any kind the records stay as built.
    for (size_t i = kinds; kinds > 0 && i < m_petals.size(); ++i)
    {
        const size_t kind = kinds == 1 ? 0 : GlobalRandom().Next() % kinds;
        m_petals[i] = m_petals[kind];
    }
    return this;
}

void CPetals::LoadPetal(Petal& petal, CXmlNode& element)
{
    petal.petalQuads.Clear();
    petal.petalQuads.SetMaterial(CMaterialSet::Get()->FindMaterial(element.GetAttribute("material")).Get());
    petal.petalQuads.SetQuadRect(0, Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f));
    petal.petalQuads.SetQuadUVs(0, 0, CLayer::ReadVector4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f)));
    const std::string& glow = element.GetAttribute("glow");
    petal.glowQuads.Clear();
    petal.hasGlow = !glow.empty();
    if (petal.hasGlow)
    {
        petal.glowQuads.SetMaterial(CMaterialSet::Get()->FindMaterial(glow).Get());
        petal.glowQuads.SetQuadRect(0, Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f));
        petal.glowQuads.SetQuadUVs(0, 0,
                                   CLayer::ReadVector4(element, "glowuvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f)));
        petal.glowScale = CLayer::ReadFloat(element, "glowscale", 2.0f);
    }
    const std::string& radius = element.GetAttribute("radius");
    Vector2<float> range(0.0f, 0.0f);
    if (!radius.empty())
        range = CLayer::ReadVector2(element, "radius", range);
    petal.radius = range;
    // Without an interaction child the petal ignores the pointer; the first such child decides,
    // and one without a "mouse" attribute switches it on.
    petal.interaction = false;
    for (CXmlNode& child : element.Children())
        if (child.Name() == "interaction")
        {
            petal.interaction = CNumberReader(child).Bool(child, "mouse", true);
            break;
        }
}

// t sets both the depth and the wait after this flight. At 0.5 the depth is 1.15 * 0.5 - 0.35 =
// 0.225 and the wait a random 0 to 5000 ms.
void CPetals::Throw(Petal& petal, float t, Mode mode)
{
    petal.active = true;
    petal.nudged = false;
    const int spread = static_cast<int>(t * 10000.0f);
    petal.delay = spread > 0 ? GlobalRandom().Next() % static_cast<uint32_t>(spread + 1) : 0;
    const float red = Range(0.75f, 1.0f);
    const float green = Range(0.8f, 1.0f);
    const float blue = Range(0.75f, 1.0f);
    petal.colour = Vector4<float>(red, green, blue, 1.0f);
    petal.size = Range(petal.radius.x, petal.radius.y);
    petal.previousStep = FrameSeconds();

    // Each start strip is the half unit by which the area exceeds the view, so petals enter from
    // out of sight yet already lie inside the area that StepPetal tests.
    const Vector4<float> area = Area();
    const float L = area.x, T0 = area.y, W = area.z, H = area.w;
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
    if (mode == kGun)
    {
        switch (GlobalRandom().Next() & 3)
        {
        case 1:
            x = Range(L, L + 0.5f), y = Range(T0, T0 + H), vx = Range(5.0f, 15.0f), vy = Range(-15.0f, 0.0f);
            break;
        case 2:
            x = Range(L + W - 0.5f, L + W), y = Range(T0, T0 + H), vx = Range(-15.0f, -5.0f),
            vy = Range(-15.0f, 0.0f);
            break;
        case 0:
            x = Range(L, L + W), y = Range(T0 + H - 0.5f, T0 + H), vx = Range(-4.0f, 4.0f),
            vy = Range(-20.0f, -10.0f);
            break;
        default:
            x = Range(L, L + W), y = Range(T0, T0 + 0.5f), vx = Range(-4.0f, 4.0f), vy = Range(2.0f, 7.0f);
            break;
        }
    }
    else
    {
        const Vector2<float> down = Down();
        const float s = std::fabs(down.x) + std::fabs(down.y);
        // Picks a side edge in proportion to the sideways share of the fall: with a direction of
        // (0.6, 0.8), 0.6 / 1.4 or about 43 in 100 petals start at the left, the others at the
        // top. When the fall is straight down, they start at the top.
        if (s > 0.0f && s * Uniform() < std::fabs(down.x))
        {
            if (down.x <= 0.0f)
                x = Range(L + W - 0.5f, L + W), y = Range(T0, T0 + H), vx = Range(-2.0f, 0.0f),
                vy = Range(-1.0f, 1.0f);
            else
                x = Range(L, L + 0.5f), y = Range(T0, T0 + H), vx = Range(0.0f, 2.0f), vy = Range(-1.0f, 1.0f);
        }
        else if (down.y < 0.0f)
            x = Range(L, L + W), y = Range(T0 + H - 0.5f, T0 + H), vx = Range(-1.0f, 1.0f), vy = Range(-2.0f, 0.0f);
        else
            x = Range(L, L + W), y = Range(T0, T0 + 0.5f), vx = Range(-1.0f, 1.0f), vy = Range(0.0f, 2.0f);
    }
    petal.position = Vector3<float>(x, y, 1.15f * t - 0.35f);
    // Places the previous position one step back along the speed, so that the first StepPetal
    // finds vx and vy again for steps of kMinStep or more.
    petal.previousPosition = petal.position - Vector3<float>(vx, vy, 0.0f) * petal.previousStep;
    petal.rotation = Range(0.0f, 360.0f);
    petal.previousRotation = petal.rotation + petal.previousStep * Range(-100.0f, 100.0f);
    petal.phase = Range(0.0f, 360.0f);
    petal.previousPhase = petal.phase + petal.previousStep * Range(-300.0f, 300.0f);
}

// Moves the petal by the speed of its last step, rescaled to this one: 0.1 units in 0.02 s is a
// speed of 5, so 0.04 s carries it 0.2 before gravity and friction are added.
void CPetals::StepPetal(Petal& petal, float dt)
{
    if (!petal.active || !(dt > 0.0f))
        return;
    const Shower& shower = GetShower();
    const float previousStep = std::max(petal.previousStep, kMinStep);
    const Vector3<float> v = (petal.position - petal.previousPosition) * (1.0f / previousStep);
    // The speed has to be taken before this line overwrites the previous position; rotation and
    // phase below keep the same order.
    petal.previousPosition = petal.position;
    const float rotation = petal.rotation + dt * (petal.rotation - petal.previousRotation) / previousStep;
    petal.previousRotation = petal.rotation;
    petal.rotation = rotation;
    const float phase = petal.phase + dt * (petal.phase - petal.previousPhase) / previousStep;
    petal.previousPhase = petal.phase;
    petal.phase = phase;
    petal.previousStep = dt;

    const Vector2<float> down = Down();
    // Depth plus 1 scales gravity, the pointer's reach and the drawn size alike, so petals that
    // look nearer also fall faster. Throw gives no speed in z, so the factor holds for a whole
    // flight.
    const float k = petal.position.z + 1.0f;
    const float G = shower.gravity, F = shower.friction;
    petal.position += v * dt +
                      Vector3<float>(k * G * down.x - F * v.x, k * G * down.y - F * v.y, -F * v.z) * (dt * dt);

    CInput* input = CInput::Exists();
    if (petal.interaction && input && input->MovedRecently())
    {
        const Vector2<float> q = input->ToWorld();
        const float r = petal.size * k;
        const Vector2<float> d(petal.position.x - q.x, petal.position.y - q.y);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (distance < r)
        {
            // Puts the petal on the circle of radius r round the pointer, along the line between
            // them. With the pointer on its centre there is no direction to follow, so it goes
            // along positive y.
            const Vector2<float> out = distance > 1e-6f ? d * (r / distance) : Vector2<float>(0.0f, r);
            petal.position.x = q.x + out.x;
            petal.position.y = q.y + out.y;
            petal.nudged = true;
        }
        const Vector2<float> m(petal.previousPosition.x - petal.position.x,
                               petal.previousPosition.y - petal.position.y);
        const float moved = std::sqrt(m.x * m.x + m.y * m.y);
        // A shift made above would count as speed in the next step, so the previous position is
        // drawn closer: with maxNudge 10 and a step of 0.025 the limit is 0.25, and a move of 0.4
        // leaves a speed of 10.
        const float limit = shower.maxNudge * dt;
        if (moved > limit && moved > 0.0f)
        {
            petal.previousPosition.x = petal.position.x + limit * m.x / moved;
            petal.previousPosition.y = petal.position.y + limit * m.y / moved;
            PlayPondSound("petal-waft");
        }
    }

    const Vector4<float> area = Area();
    const Vector3<float>& p = petal.position;
    // Written as a negation so that a position that is not a number retires the petal too.
    if (!(p.z > -1.0f && area.x <= p.x && p.x < area.x + area.z && area.y <= p.y && p.y < area.y + area.w))
    {
        petal.active = false;
        // In flight the delay is a length of time; from here it is the clock time of the next
        // throw: 1200 at time 60000 becomes 61200.
        petal.delay = CGame::Get()->GetTime() + petal.delay;
    }
}

void CPetals::DrawPetal(const Petal& petal)
{
    if (!petal.active)
        return;
    const float s = std::sin(petal.phase * kDegreesToRadians);
    // One phase drives both brightness, 0.925 to 1.075, and width, 0.625 to 0.875 of the height,
    // so the petal seems to flutter.
    const float p = 0.925f + 0.15f * std::fabs(s);
    const float w = 0.75f + 0.125f * s;
    const float h = (petal.position.z + 1.0f) * petal.size;
    const Vector4<float> rect(-h * w, -h, h * w, h);
    const Vector3<float> at(petal.position.x, petal.position.y, 1.0f);
    const Vector4<float>& c = petal.colour;
    if (petal.hasGlow)
    {
        CQuadList& glow = const_cast<CQuadList&>(petal.glowQuads);
        glow.SetQuadRect(0, rect * petal.glowScale);
        glow.SetColour(Vector4<float>((p * c.x) * (p * c.x), (p * c.y) * (p * c.y), (p * c.z) * (p * c.z), 0.5f / p));
        glow.translation = at;
        glow.rotation = petal.rotation;
        glow.Draw();
    }
    CQuadList& quads = const_cast<CQuadList&>(petal.petalQuads);
    quads.SetQuadRect(0, rect);
    quads.SetColour(Vector4<float>(p * c.x, p * c.y, p * c.z, c.w));
    quads.translation = at;
    quads.rotation = petal.rotation;
    quads.Draw();
}

void CPetals::FireGun()
{
    m_gunActive = true;
    m_thrown = false;
    s_thumpDelay.Load();
    // The rule is in seconds and the clock in milliseconds: a delay of 1.5 sets the start 1500 ms
    // ahead.
    m_startTime = CGame::Get()->GetTime() + static_cast<int64_t>(s_thumpDelay.value * 1000.0f);
    for (Petal& petal : m_petals)
        petal.active = false;
    PlayPondSound("petal-gun");
    // The scene behind the petals freezes into a picture that softens.
    m_imposter = CImposter::Create("overlays", "_imposter");
    m_imposter->SetEnabled(true);
    // A turn of the screen under the win shows the live scene while it
    // runs, and the picture is taken again in the new shape at its end:
    // the one taken before would be stretched over the turned screen.
    m_imposter->releaseOnOrientation = true;
    m_imposter->trackOrientation = true;
    s_blurAmount.Load();
    s_blurDuration.Load();
    if (s_blurAmount.value > 0.0f)
        m_imposter->SetBlur(s_blurAmount.value, s_blurDuration.value);
}

// The records keep their state, but Tick and Draw pass them over until FireGun, which first takes
// them all out of flight.
void CPetals::StopGun()
{
    m_gunActive = false;
    m_imposter.Reset();
}

void CPetals::Tick(float seconds)
{
    if (!m_gunActive)
        return;
    const int64_t now = CGame::Get()->GetTime();
    if (!m_thrown)
    {
        if (now < m_startTime)
            return;
        for (Petal& petal : m_petals)
            Throw(petal, 0.2f + 0.3f * Uniform(), kGun);
        m_thrown = true;
        CGame::Get()->PostCommand("petalsthrown");
        return;
    }
    const size_t n = m_petals.size();
    for (size_t i = 0; i < n; ++i)
    {
        Petal& petal = m_petals[i];
        if (!petal.active)
        {
            if (petal.delay > now)
                continue;
            // The depth grows with the index, so in the shower the records drawn later are the
            // nearer ones: record 25 of 100 gets t 0.25 and depth -0.0625.
            Throw(petal, static_cast<float>(i) / static_cast<float>(n), kShower);
        }
        StepPetal(petal, seconds);
    }
}

void CPetals::Draw()
{
    if (!m_gunActive)
        return;
    // Depths left by the scene behind must not hide the petals.
    CGraphics::Get()->ClearDepth(1.0f);
    for (const Petal& petal : m_petals)
        DrawPetal(petal);
}

bool CPetals::OnLeftDown(const CControlEvent&)
{
    // Takes the press as soon as the gun is fired, even before the burst; it only posts the
    // command and leaves the stopping to StopGun.
    if (!m_gunActive)
        return false;
    CGame::Get()->PostCommand("ingame");
    return true;
}
