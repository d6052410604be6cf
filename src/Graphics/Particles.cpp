// Pooled particle emitters; see Particles.h.
#include "Graphics/Particles.h"

#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/MathsConstants.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
CRule<int> s_animationInterval("interval/animation");

const Vector4<float> kNoColour(0.0f, 0.0f, 0.0f, 0.0f);
const Vector4<float> kNoRect(0.0f, 0.0f, 0.0f, 0.0f);

// Milliseconds from seconds, truncated and held to what an int can take.
int64_t SecondsToMs(float seconds)
{
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(ms))
        return 0;
    return static_cast<int64_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

// A pair attribute: two comma fields, minimum first, each in [min, max]. An
// empty or missing attribute gives the default; a missing second field
// repeats the first.
CParticles::CRange<float> FloatPair(CNumberReader& numbers, CXmlNode& element, const char* name,
                                    CParticles::CRange<float> fallback, CLowerBound<float> min, float max)
{
    const Vector2<float> pair = numbers.Float2(element, name, Vector2<float>(fallback.min, fallback.max), min, max);
    return {pair.x, pair.y};
}

CParticles::CRange<int> IntPair(CNumberReader& numbers, CXmlNode& element, const char* name,
                                CParticles::CRange<int> fallback, CLowerBound<int> min, int max)
{
    const Vector2<int> pair = numbers.Int2(element, name, Vector2<int>(fallback.min, fallback.max), min, max);
    return {pair.x, pair.y};
}

// Lengths and speeds in the effect's units, and its rates, are held to what
// the arithmetic of a frame takes without overflowing.
constexpr float kMaxMagnitude = 1.0e6f;
// A key lasts at most ten minutes; a frame index fits the indices of a batch.
constexpr int kMaxTick = 600000;
constexpr int kMaxFrame = 65535;

// The spawn interval of a frequency: 1000 / f ms, truncated, 0 for none.
int IntervalOf(float frequency)
{
    if (!(frequency > 0.0f))
        return 0;
    const double ms = 1000.0 / static_cast<double>(frequency);
    return ms >= 2147483647.0 ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

Vector4<float> UvRect(CNumberReader& numbers, CXmlNode& element)
{
    return numbers.Float4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxMagnitude, kMaxMagnitude);
}

float Lerp(float a, float b, float t)
{
    return a + t * (b - a);
}
} // namespace

CRefPtr<CParticles> CParticles::Create(const std::string& name)
{
    CRefPtr<CParticles> system = CRefPtr<CParticles>::Adopt(new CParticles);
    system->Load(name);
    return system;
}

CParticles::GravitySource CParticles::s_gravitySource = nullptr;

CParticles::CParticles() = default;

CParticles::~CParticles() = default;

float CParticles::Pick(const CRange<float>& range)
{
    const uint32_t r = GlobalRandom().Next();
    if (range.max > range.min)
        return range.min + static_cast<float>(r / 4294967296.0) * (range.max - range.min);
    return range.min;
}

int CParticles::Pick(const CRange<int>& range)
{
    const uint32_t r = GlobalRandom().Next();
    if (range.max > range.min)
    {
        // In 64 bits: the span of two ints may not fit one.
        const int64_t span = static_cast<int64_t>(range.max) - range.min + 1;
        return static_cast<int>(range.min + static_cast<int64_t>(r % static_cast<uint64_t>(span)));
    }
    return range.min;
}

bool CParticles::Load(const std::string& name)
{
    m_name = name;
    CXmlHandle document;
    std::string reason;
    if (!CXmlNode::LoadFile(document, "particles", CFileSystem::kLocData, &reason) || !document.Root())
    {
        // Every effect asks: say it once for the document.
        WarningOnce("particles.xml", "particles.xml: " + reason + "; effects show nothing");
        return false;
    }
    CXmlNode* element = name.empty() ? nullptr : document.Root()->FindPath(name);
    if (!element)
    {
        WarningOnce("particles.xml/" + name, "particles.xml: no effect \"" + name + "\"; it shows nothing");
        return false;
    }
    LoadElement(*element);
    return true;
}

void CParticles::LoadElement(CXmlNode& element)
{
    if (!IsRegistered())
    {
        const std::string& layer = element.GetAttribute("draw");
        CDrawing::Register(layer.empty() ? CString("ui") : CString(layer));
    }
    m_screenSpace = element.GetAttribute("space") == "screen";

    CNumberReader numbers(element);
    // Indices are 16-bit: a bigger pool could not be drawn in one batch.
    m_poolSize = numbers.Int(element, "poolsize", 8, 0, kMaxPool);
    m_pool.reserve(static_cast<size_t>(m_poolSize));
    m_batch.Reserve(m_poolSize);

    if (CXmlNode* spawn = element.FindPath("spawn"))
    {
        m_radius = FloatPair(numbers, *spawn, "radius", {0.0f, 1.0f}, -kMaxMagnitude, kMaxMagnitude);
        const CRange<float> frequency = FloatPair(numbers, *spawn, "frequency", {1.0f, 1.0f}, 0.0f, kMaxMagnitude);
        m_spawnInterval = {IntervalOf(frequency.min), IntervalOf(frequency.max)};
        m_velocity = FloatPair(numbers, *spawn, "velocity", {0.0f, 0.0f}, -kMaxMagnitude, kMaxMagnitude);
        m_rotVel = FloatPair(numbers, *spawn, "rotvel", {0.0f, 0.0f}, -kMaxMagnitude, kMaxMagnitude);
    }
    if (CXmlNode* behaviour = element.FindPath("behaviour"))
        m_drag = FloatPair(numbers, *behaviour, "drag", {0.0f, 0.0f}, -kMaxMagnitude, kMaxMagnitude);

    m_frames.clear();
    if (CXmlNode* appearance = element.FindPath("appearance"))
    {
        m_batch.SetMaterial(CMaterialSet::Get()->FindMaterial(appearance->GetAttribute("material")).Get());
        for (CXmlNode* child = appearance->FirstChild(); child; child = child->NextSibling())
            if (child->Name() == "frame")
                m_frames.push_back(UvRect(numbers, *child));
    }

    m_keys.clear();
    if (CXmlNode* animation = element.FindPath("animation"))
    {
        for (CXmlNode* child = animation->FirstChild(); child; child = child->NextSibling())
        {
            if (child->Name() != "key")
                continue;
            CKey key;
            // -1, the default, keeps the value of the key before.
            key.tick = IntPair(numbers, *child, "tick", key.tick, -1, kMaxTick);
            key.r = FloatPair(numbers, *child, "r", key.r, -1.0f, 1.0f);
            key.g = FloatPair(numbers, *child, "g", key.g, -1.0f, 1.0f);
            key.b = FloatPair(numbers, *child, "b", key.b, -1.0f, 1.0f);
            key.a = FloatPair(numbers, *child, "a", key.a, -1.0f, 1.0f);
            key.radius = FloatPair(numbers, *child, "radius", key.radius, -kMaxMagnitude, kMaxMagnitude);
            key.frame = IntPair(numbers, *child, "frame", key.frame, -1, kMaxFrame);
            m_keys.push_back(key);
        }
    }
}

int CParticles::CountAlive() const
{
    return static_cast<int>(std::count_if(m_pool.begin(), m_pool.end(), [](const CParticle& p) { return p.alive; }));
}

void CParticles::Schedule()
{
    if (scheduled)
        return;
    s_animationInterval.Load();
    RegisterInMode(std::max(0, s_animationInterval.value));
}

void CParticles::Collapse(int slot)
{
    m_batch.SetQuadColourAt(slot, kNoColour);
    m_batch.SetQuadRect(slot, kNoRect);
}

int CParticles::FindFreeSlot()
{
    if (m_freeSlot >= 0)
        return m_freeSlot;
    // Records below m_scanFrom are known to be alive, so filling a big pool
    // in one burst does not scan it from the start for every spawn.
    for (size_t i = m_scanFrom; i < m_pool.size(); ++i)
        if (!m_pool[i].alive)
            return m_freeSlot = static_cast<int>(i);
    m_scanFrom = m_pool.size();
    if (m_pool.size() < static_cast<size_t>(m_poolSize))
    {
        m_pool.emplace_back();
        return m_freeSlot = static_cast<int>(m_pool.size() - 1);
    }
    return -1;
}

bool CParticles::Spawn(int64_t delayMs)
{
    const int slot = FindFreeSlot();
    if (slot < 0)
        return false;
    CParticle& p = m_pool[static_cast<size_t>(slot)];
    p = CParticle();
    p.alive = true;
    p.slot = slot;
    p.drag = Pick(m_drag);
    p.toTime = CGame::Get()->GetTime() + delayMs;
    const float angle = static_cast<float>(GlobalRandom().Next() / 4294967296.0) * kTwoPi;
    const Vector2<float> direction(std::cos(angle), std::sin(angle));
    p.position = m_origin + direction * Pick(m_radius);
    p.velocity = direction * Pick(m_velocity);
    // Unseen until its first key begins, whatever the slot showed before.
    Collapse(slot);
    NextKey(p);
    m_freeSlot = -1;
    return true;
}

void CParticles::NextKey(CParticle& p)
{
    if (p.nextKey >= static_cast<int>(m_keys.size()))
    {
        p.alive = false;
        m_scanFrom = std::min(m_scanFrom, static_cast<size_t>(p.slot));
        Collapse(p.slot);
        return;
    }
    p.fromTime = p.toTime;
    p.fromColour = p.toColour;
    p.fromRadius = p.toRadius;
    p.fromFrame = p.toFrame;

    const CKey& key = m_keys[static_cast<size_t>(p.nextKey)];
    p.toTime += Pick(key.tick);
    if (key.r.min >= 0.0f)
        p.toColour.x = Pick(key.r);
    if (key.g.min >= 0.0f)
        p.toColour.y = Pick(key.g);
    if (key.b.min >= 0.0f)
        p.toColour.z = Pick(key.b);
    if (key.a.min >= 0.0f)
        p.toColour.w = Pick(key.a);
    if (key.radius.min >= 0.0f)
        p.toRadius = Pick(key.radius);
    if (key.frame.min >= 0)
        p.toFrame = Pick(key.frame);
    ++p.nextKey;
}

void CParticles::StepParticle(CParticle& p, int64_t now)
{
    if (!p.alive || p.fromTime > now)
        return;
    while (now >= p.toTime)
    {
        NextKey(p);
        if (!p.alive)
            return;
    }

    const float damping = std::max(0.0f, 1.0f - p.drag * m_step);
    p.velocity = p.velocity * damping + m_gravity * m_step;
    p.position += p.velocity * m_step;

    const float t = static_cast<float>(static_cast<double>(now - p.fromTime) /
                                       static_cast<double>(p.toTime - p.fromTime));
    const Vector4<float> colour(Lerp(p.fromColour.x, p.toColour.x, t), Lerp(p.fromColour.y, p.toColour.y, t),
                                Lerp(p.fromColour.z, p.toColour.z, t), Lerp(p.fromColour.w, p.toColour.w, t));
    const float radius = Lerp(p.fromRadius, p.toRadius, t);
    // In doubles: the frames of two keys may lie further apart than an int.
    const double frame =
        p.fromFrame + std::trunc(static_cast<double>(t) * (static_cast<double>(p.toFrame) - p.fromFrame));

    m_batch.SetQuadColourAt(p.slot, colour);
    m_batch.SetQuadRect(p.slot, Vector4<float>(p.position.x - radius, p.position.y - radius, p.position.x + radius,
                                               p.position.y + radius));
    if (frame >= 0.0 && frame < static_cast<double>(m_frames.size()))
        m_batch.SetQuadUVs(p.slot, 0, m_frames[static_cast<size_t>(frame)]);
}

void CParticles::Update(float seconds)
{
    const int64_t now = CGame::Get()->GetTime();
    m_step = seconds;
    m_gravity = s_gravitySource ? s_gravitySource() : Vector2<float>(0.0f, 0.0f);
    m_lastAlive = -1;

    for (size_t i = 0; i < m_pool.size(); ++i)
    {
        CParticle& p = m_pool[i];
        StepParticle(p, now);
        const int index = static_cast<int>(i);
        if (!p.alive)
        {
            if (m_freeSlot < 0 || m_freeSlot > index)
                m_freeSlot = index;
        }
        else
        {
            m_lastAlive = index;
        }
    }

    // Particles without keys die at birth and free their slot at once, and a
    // long stall leaves many intervals due: a pool's worth of spawns per
    // update at most, so neither can keep this loop going.
    int spawns = 0;
    while (now >= m_nextSpawn)
    {
        if (!m_enabled)
        {
            if (m_lastAlive < 0)
                scheduled = false;
            return;
        }
        if (spawns >= m_poolSize || !Spawn(0))
        {
            m_nextSpawn = std::max(m_nextSpawn, now);
            break;
        }
        ++spawns;
        m_nextSpawn += Pick(m_spawnInterval);
    }
    if (!m_enabled && m_lastAlive < 0)
        scheduled = false;
}

void CParticles::SetEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    if (on)
    {
        Schedule();
        if (m_spawnInterval.max <= 0)
        {
            // No rate: one burst that fills the pool, then emission stops.
            for (CParticle& p : m_pool)
            {
                p.alive = false;
                Collapse(p.slot);
            }
            m_freeSlot = -1;
            m_scanFrom = 0;
            for (int i = 0; i < m_poolSize && Spawn(0); ++i)
            {
            }
            m_enabled = false;
        }
    }
    m_nextSpawn = CGame::Get()->GetTime();
}

bool CParticles::Emit(const Vector2<float>& position, float delaySeconds)
{
    Schedule();
    m_origin = position;
    return Spawn(SecondsToMs(delaySeconds));
}

void CParticles::Draw()
{
    // Most effects rest most of the time: with nothing alive the pool's
    // empty quads would still cost the GL a draw each frame.
    if (CountAlive() == 0)
        return;
    if (m_screenSpace)
    {
        CView screen = CView::PushScreen();
        m_batch.Draw();
        return;
    }
    m_batch.Draw();
}
