// Swipes; see Gesture.h.
#include "Shell/Gesture.h"

#include "Audio/Audio.h"
#include "Core/Game.h"
#include "Core/Rule.h"
#include "Graphics/Display.h"
#include "Graphics/Particles.h"

#include <algorithm>

REGISTER_SINGLETON(CGesture, "global", 50)

namespace
{
CRule<float> s_swipeLength("gesture/swipelength");
CRule<float> s_swipeAspect("gesture/swipeaspect");
CRule<float> s_feedbackSpeed("gesture/feedbackspeed");
CRule<Vector4<float>> s_modalBorder("gesture/modalborder");

Vector2<float> PointOf(const CControlEvent& e)
{
    return Vector2<float>(e.pointer.x, e.pointer.y);
}
} // namespace

// No stroke until the first press: a release before any press is no swipe.
CGesture::CGesture() : m_start(Vector2<float>::Max) {}

CGesture::~CGesture() = default;

float CGesture::SwipeLength()
{
    s_swipeLength.Load();
    return s_swipeLength.value;
}

CBase* CGesture::Init()
{
    if (SwipeLength() > 0.0f)
        Register("global", "gesture");
    return this;
}

bool CGesture::HitTest(const CControlEvent&)
{
    return true;
}

void CGesture::Grow(const Vector2<float>& p)
{
    m_boxMin = Vector2<float>(std::min(m_boxMin.x, p.x), std::min(m_boxMin.y, p.y));
    m_boxMax = Vector2<float>(std::max(m_boxMax.x, p.x), std::max(m_boxMax.y, p.y));
}

bool CGesture::OnPress(const CControlEvent& e)
{
    if (SwipeLength() == 0.0f)
        return false;
    const Vector2<float> p = PointOf(e);
    m_start = m_end = m_boxMin = m_boxMax = p;

    // Presses along the edges belong to no one: the margins keep a finger
    // that slips in from the bezel away from the game.
    s_modalBorder.Load();
    const Vector4<float>& margin = s_modalBorder.value;
    const Vector2<int> size = CDisplay::GetViewSize();
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    return p.x < margin.x || p.x > w - margin.z || p.y < margin.y || p.y > h - margin.w;
}

bool CGesture::OnMove(const CControlEvent& e)
{
    if (SwipeLength() == 0.0f)
        return false;
    if (e.pointer.held & CControlEvent::kLeft)
    {
        m_end = PointOf(e);
        Grow(m_end);
    }
    else
    {
        ResetStart();
    }
    return false;
}

bool CGesture::OnRelease(const CControlEvent& e)
{
    if (SwipeLength() == 0.0f)
        return false;
    m_name.clear();
    m_trail.clear();
    if (!HasStroke())
        return false;
    m_end = PointOf(e);
    Grow(m_end);
    // The stroke ends here: a later release without a new press must not be
    // measured from this start and post a swipe nobody made.
    const Vector2<float> start = m_start;
    ResetStart();

    const float w = m_boxMax.x - m_boxMin.x;
    const float h = m_boxMax.y - m_boxMin.y;
    const bool horizontal = w > h;
    const float longSide = horizontal ? w : h;
    const float shortSide = horizontal ? h : w;
    s_swipeAspect.Load();
    // A short side of 0 gives an infinite ratio, which passes.
    if (!(longSide > s_swipeLength.value && longSide / shortSide > s_swipeAspect.value))
        return false;

    if (horizontal)
    {
        const float m = (start.y + m_end.y) / 2.0f;
        m_trail = {Vector2<float>(start.x, m), Vector2<float>(m_end.x, m)};
        m_name = m_end.x > start.x ? "swiperight" : "swipeleft";
    }
    else
    {
        const float m = (start.x + m_end.x) / 2.0f;
        m_trail = {Vector2<float>(m, start.y), Vector2<float>(m, m_end.y)};
        m_name = m_end.y > start.y ? "swipedown" : "swipeup";
    }
    CGame::Get()->PostMessage("_gesture", m_name.c_str());
    return false;
}

void CGesture::ResetStart()
{
    m_start = Vector2<float>::Max;
}

void CGesture::ShowFeedback()
{
    if (SwipeLength() == 0.0f)
        return;
    if (!m_particles)
        m_particles = CParticles::Create("trail");
    if (m_trail.size() == 2)
    {
        s_feedbackSpeed.Load();
        const float speed = s_feedbackSpeed.value;
        const int k = m_particles->GetPoolSize() / 2;
        const float step = k > 0 ? 1.0f / static_cast<float>(k) : 1.0f;
        const Vector2<float> from = m_trail[0];
        const Vector2<float> along = m_trail[1] - m_trail[0];
        // Evenly along the stroke, each starting a little after the one
        // before, slowly at the ends and fastest in the middle, so the trail
        // runs the way the finger went.
        for (int i = 0; i < std::max(k, 1); ++i)
        {
            const float t = static_cast<float>(i) * step;
            const float delay = (3.0f * t * t - 2.0f * t * t * t) / speed;
            m_particles->Emit(from + along * t, delay);
        }
    }
    CAudio::Get()->PlaySound(m_name);
}
