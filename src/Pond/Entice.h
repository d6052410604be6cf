// CEntice: while the player holds a foot, the knobs it may move to are
// enticed: small particle effects play on them (with the knobs, and more
// with the interface) and a soft glowing ring shrinks onto each and fades in.
// When the foot is put down the effects stop at once and the rings fade out
// while they keep shrinking. Driven by the pond's entice targets alone.
#pragma once

#include "Core/Base.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Graphics/Material.h"
#include "Graphics/Particle.h"
#include "Graphics/QuadList.h"

#include <vector>

class CEntice : public CBase, public CDrawing, public CUpdate, public CSingleton<CEntice>
{
public:
    CEntice();
    ~CEntice() override;

    // Cells to entice; none lets the rings there are fade out.
    void Start(const std::vector<Vector2<float>>& cells);
    void Update(float seconds) override;
    void Draw() override;

    // Rings show from the first Start with cells until they have faded out.
    bool IsLit() const { return m_lit; }
    float GetFade() const { return m_fade; }
    const std::vector<CQuadList>& GetRings() const { return m_rings; }
    const std::vector<CRefPtr<CParticle>>& GetKnobEffects() const { return m_knobEffects; }
    const std::vector<CRefPtr<CParticle>>& GetRingEffects() const { return m_ringEffects; }

private:
    std::vector<CRefPtr<CParticle>> m_knobEffects;
    std::vector<CRefPtr<CParticle>> m_ringEffects;
    std::vector<CQuadList> m_rings;
    float m_fade = 0.0f;
    // Fading in: set by a Start with cells, cleared by one without, whatever
    // the number of effects per cell.
    bool m_lit = false;
    CRefPtr<CMaterial> m_ringMaterial;
};
