// The entice blob; see ParticleEntice.h.
#include "Graphics/ParticleEntice.h"

#include "Core/Ease.h"
#include "Core/MathsConstants.h"
#include "Core/MersenneTwister.h"
#include "Core/Rule.h"
#include "Graphics/MaterialSet.h"

#include <cmath>

// Draws one quad that fades in and out over a period, at a new random offset each cycle. The
// constructor loads the rules, builds the quad and picks the period once. Update turns the clock
// into progress through the cycle, restarts it when it is over, and otherwise places, tints, tilts
// and draws the quad.
REGISTER_PARTICLE_KIND(CParticleEntice, "Entice")

namespace
{
CRule<CString> s_material("particles/entice/material");
CRule<Vector4<float>> s_uvs("particles/entice/uvs");
CRule<float> s_radius("particles/entice/radius");
CRule<Vector2<float>> s_period("particles/entice/period");

float Uniform()
{
    return static_cast<float>(GlobalRandom().Next() / 4294967296.0);
}

float SinDegrees(float degrees)
{
    return std::sin(degrees * (kTwoPi / 360.0f));
}
} // namespace

CParticleEntice::CParticleEntice()
{
    s_material.Load();
    s_uvs.Load();
    s_radius.Load();
    s_period.Load();
    const float r = s_radius.value;
    m_quad = CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(-r, -r, r, r),
                       CMaterialSet::Get()->FindMaterial(s_material.value).Get(), Vector4<float>::One, s_uvs.value,
                       0.0f);
    const Vector2<float>& period = s_period.value;
    m_period = period.x + Uniform() * (period.y - period.x);
}

void CParticleEntice::Update(int64_t now)
{
    if (!m_started)
    {
        m_started = true;
        // Backdates the start: a 2 s period and a draw of 0.25 give 500 ms, so t begins at 0.25.
        const double into = m_period > 0.0f ? std::trunc(static_cast<double>(Uniform()) * m_period * 1000.0) : 0.0;
        m_cycleStart = now - static_cast<int64_t>(into);
    }
    const float t = static_cast<float>(static_cast<double>(now - m_cycleStart) * 0.001 / m_period);
    // The second test catches a period that is not positive, where t may be NaN or negative; each
    // call then restarts and draws nothing.
    if (t >= 1.0f || !(m_period > 0.0f))
    {
        // A new cycle at a new spot; this frame shows nothing.
        m_cycleStart = now;
        const float r = s_radius.value;
        const float third = r / 3.0f;
        if (r > 0.0f)
            m_offset = Vector2<float>(-third + Uniform() * 2.0f * third, -third + Uniform() * 2.0f * third);
        else
            m_offset = Vector2<float>(-third, -third);
        m_waiting = false;
        return;
    }
    const float alpha = EaseBump(kEaseCosine, t);
    if (alpha > 0.0f && !m_waiting)
    {
        m_quad.translation.x = position.x + m_offset.x;
        m_quad.translation.y = position.y + m_offset.y;
        m_quad.SetColour(Vector4<float>(1.0f, 1.0f, 1.0f, alpha));
        // One swing per cycle: 15 at t = 0.25, 0 at 0.5, -15 at 0.75.
        m_quad.rotation = 15.0f * SinDegrees(360.0f * t);
        m_quad.Draw();
    }
}
