// Fuzz target of the pond document: arbitrary bytes as a pond in the scratch
// data directory, built into layers (every kind, knob kinds and marks
// included), then ticked, scrolled and enticed on a stepped clock. Nothing is
// drawn, so no display is needed; every number the pond animates must stay
// finite.
#include "FuzzTarget.h"

#include "Pond/Layer.h"
#include "Pond/LayerBoard.h"
#include "Pond/Pond.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

FROG_FUZZ_TARGET(Pond)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/pond", ignored);
    const std::string path = Fuzz::WriteFile(dir + "data/pond/fuzz.xml", data, size);
    if (path.empty())
        return 0;

    CRefPtr<CPond> pond = CPond::Create("fuzz");
    std::remove(path.c_str());
    if (!pond || CPond::GetCurrent() != pond.Get())
        std::abort();
    for (const CRefPtr<CLayer>& layer : pond->GetLayers())
        if (!layer)
            std::abort(); // the load never keeps a null layer

    const Vector3<float>& light = CPond::GetLightVector();
    if (!std::isfinite(light.x) || !std::isfinite(light.y) || !std::isfinite(light.z))
        std::abort();

    pond->SetOffset(Vector2<float>(0.5f, -0.25f));
    pond->SetEnticeTargets({Vector2<float>(1.0f, 1.0f)});
    for (int step = 0; step < 8; ++step)
    {
        pond->Update(0.025f);
        if (!std::isfinite(pond->GetWobble().x) || !std::isfinite(pond->GetWobble().y))
            std::abort();
    }
    pond->SetEnticeTargets({});
    pond->ForEachLayer();
    for (const CRefPtr<CLayer>& layer : pond->GetLayers())
    {
        const Vector2<float> offset = layer->GetOffset();
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
            std::abort();
        for (const CUvAnim& wobbler : layer->GetWobblers())
            wobbler.OffsetAt(1500.0);
        if (static_cast<const std::string&>(layer->GetClassName()) == "CLayerBoard")
            static_cast<CLayerBoard*>(layer.Get())->PickKnob("drop");
    }
    pond->FindLayer("board");
    return 0;
}
