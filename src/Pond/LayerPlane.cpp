// The picture layer kind "Plane".
#include "Pond/LayerPlane.h"

namespace
{
CRefPtr<CLayer> MakePlane()
{
    return CRefPtr<CLayer>::Adopt(new CLayerPlane);
}
} // namespace

REGISTER_LAYER("Plane", &MakePlane)

void CLayerPlane::Draw()
{
    Layout();
    DrawPicture();
}
