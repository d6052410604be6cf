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
    if (IsPictureKept())
        return;
    Layout();
    DrawPicture();
}

bool CLayerPlane::PrepareKeptPicture()
{
    Layout();
    const CMaterial* material = m_quads.GetMaterial();
    if (!material || GetFit() == kFitExact)
        return false;
    // A wobbler on a stage the material lacks moves nothing that shows (the
    // water's ripple light on a one-stage GL).
    for (const CUvAnim& wobbler : GetWobblers())
        if (wobbler.unit >= 0 && static_cast<size_t>(wobbler.unit) < material->GetUnitCount())
            return false;
    return true;
}
