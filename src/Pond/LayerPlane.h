// CLayerPlane: the plain picture layer of a pond (water, leaves, a far
// bank): its one quad, laid out afresh every frame and drawn as a picture.
#pragma once

#include "Pond/Layer.h"

class CLayerPlane : public CLayer
{
public:
    CLayerPlane() : CLayer("CLayerPlane") {}

    void Draw() override;
    // Kept unless a wobbler moves a stage the material draws.
    bool PrepareKeptPicture() override;
};
