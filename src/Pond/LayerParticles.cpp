// The layer kind "Particles".
#include "Pond/LayerParticles.h"

#include "Core/XmlNode.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"

#include <GLES/gl.h>

namespace
{
// Makes particle effects from the "particle" children and draws them under one shared translation.
// Drawing is also what moves them on: Draw hands the pond's layer draw time to each effect's
// Update.
CRefPtr<CLayer> MakeParticles()
{
    return CRefPtr<CLayer>::Adopt(new CLayerParticles);
}
} // namespace

REGISTER_LAYER("Particles", &MakeParticles)

void CLayerParticles::Load(CXmlNode& element)
{
    CLayer::Load(element);
    m_particles.clear();
    for (CXmlNode& child : element.Children())
    {
        if (child.Name() != "particle")
            continue;
        if (CRefPtr<CParticle> particle = CParticle::CreateFromElement(child))
            m_particles.push_back(particle);
    }
}

Vector2<float> CLayerParticles::ItemOffset(const CLayer& layer)
{
    // The shift is taken off only if the layer is not nudgeable, the hook is set and the hook
    // reports one: offset 5 with shift 2 gives 3, otherwise 5 stays.
    Vector2<float> offset = layer.GetOffset();
    Vector2<float> shift(0.0f, 0.0f);
    auto viewShift = CPondCreatures::Get().viewShift;
    if (!layer.IsNudgeable() && viewShift && viewShift(shift))
        offset -= shift;
    return offset;
}

void CLayerParticles::Draw()
{
    const Vector2<float> offset = ItemOffset(*this);
    const int now = CPond::GetLayerDrawTime();
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    for (const CRefPtr<CParticle>& particle : m_particles)
        if (particle)
            particle->Update(now);
    glPopMatrix();
}
