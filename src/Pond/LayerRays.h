// CLayerRays: the layer kind "Rays": shafts of light (one per "ray" child)
// drawn at the pond's layer draw time, moved with the layer.
#pragma once

#include "Core/RefPtr.h"
#include "Pond/Layer.h"
#include "Pond/Ray.h"

#include <vector>

class CLayerRays : public CLayer
{
public:
    CLayerRays() : CLayer("CLayerRays") {}

    void Load(CXmlNode& element) override;
    void Draw() override;

    const std::vector<CRefPtr<CRay>>& GetRays() const { return m_rays; }

private:
    std::vector<CRefPtr<CRay>> m_rays;
};
