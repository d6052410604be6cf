// The layer kind "Rays".
#include "Pond/LayerRays.h"

#include "Core/XmlNode.h"
#include "Pond/LayerParticles.h"
#include "Pond/Pond.h"

#include <GLES/gl.h>

namespace
{
// Makes rays from the "ray" children and draws them at one draw time under one translation. The
// translation comes from CLayerParticles::ItemOffset, so rays and particles follow the view shift
// by the same rule.
CRefPtr<CLayer> MakeRays()
{
    return CRefPtr<CLayer>::Adopt(new CLayerRays);
}
} // namespace

REGISTER_LAYER("Rays", &MakeRays)

void CLayerRays::Load(CXmlNode& element)
{
    CLayer::Load(element);
    m_rays.clear();
    for (CXmlNode& child : element.Children())
        if (child.Name() == "ray")
            m_rays.push_back(CRay::CreateFromElement(child));
}

void CLayerRays::Draw()
{
    const Vector2<float> offset = CLayerParticles::ItemOffset(*this);
    const int now = CPond::GetLayerDrawTime();
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    // Load stores what CreateFromElement returns unchecked, so null entries are skipped here.
    for (const CRefPtr<CRay>& ray : m_rays)
        if (ray)
            ray->Draw(now);
    glPopMatrix();
}
