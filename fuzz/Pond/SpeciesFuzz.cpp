// Fuzz target of the species document's body: arbitrary bytes as a species
// in the scratch data directory, loaded by a frog of its own (skeleton,
// flaps, blobs, eyes, feet and toes), then updated on a stepped clock with
// its blinks, breaths, fidgets and leaf spring. Nothing is drawn, so no
// display is needed; every number the frog animates must stay finite.
#include "FuzzTarget.h"

#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Pond/Frog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
bool Finite(const Vector2<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

FROG_FUZZ_TARGET(Species)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/species", ignored);
    const std::string path = Fuzz::WriteFile(dir + "data/species/fuzz.xml", data, size);
    if (path.empty())
        return 0;

    // A frog of its own: never registered, never drawn.
    CRefPtr<CFrog> frog = CRefPtr<CFrog>::Adopt(new CFrog);
    frog->LoadSpecies("fuzz");
    std::remove(path.c_str());
    if (!frog->GetSkeleton())
        std::abort(); // a species always leaves a skeleton
    for (CFrogFoot& foot : frog->GetFeet())
        if (foot.GetSkeleton() != frog->GetSkeleton())
            std::abort(); // feet follow the skeleton in use

    for (int step = 0; step < 12; ++step)
    {
        CFrameClock::Advance(25);
        CGame::Get()->Tick();
        frog->Update(0.025f);
        frog->UpdateSpring();
        if (!Finite(frog->GetSpringOffset()))
            std::abort();
    }
    for (CFrogFoot& foot : frog->GetFeet())
        for (const CToe& toe : foot.GetToes())
            if (!Finite(toe.GetTip()))
                std::abort();
    for (CFlap& flap : frog->GetFlaps())
        if (!Finite(flap.GetBreathFactor()))
            std::abort();
    return 0;
}
