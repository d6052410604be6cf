// CParticleEntice: a soft blob that shows at random spots near its position,
// fading in and out once per period, to draw the eye to something. Its look
// comes from the rules "particles/entice/material", "particles/entice/uvs",
// "particles/entice/radius" and "particles/entice/period" (seconds, a range).
#pragma once

#include "Graphics/Particle.h"
#include "Graphics/QuadList.h"

class CParticleEntice : public CParticle
{
public:
    CParticleEntice();

    // The first call starts somewhere inside a cycle but draws nothing until
    // that cycle ends; each later cycle shows the blob at a new offset within
    // a third of the radius.
    void Update(int64_t nowMs) override;

    const CQuadList& GetQuad() const { return m_quad; }
    float GetPeriod() const { return m_period; }
    const Vector2<float>& GetOffset() const { return m_offset; }
    bool IsWaiting() const { return m_waiting; }

private:
    CQuadList m_quad;
    bool m_started = false;
    int64_t m_cycleStart = 0;
    Vector2<float> m_offset;
    float m_period = 0.0f;
    bool m_waiting = true;
};
