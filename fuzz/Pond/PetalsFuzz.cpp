// Fuzz target of the petals document: arbitrary bytes as "petals" in the
// scratch data directory, read into the petal gun's records and shower
// constants, then fired and stepped on a stepped clock, the way a pond's
// petals layer throws them too. Nothing is drawn; every petal must stay
// finite and within the document's count.
#include "FuzzTarget.h"

#include "Core/FrameClock.h"
#include "Pond/Petals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

FROG_FUZZ_TARGET(Petals)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "data/petals.xml", data, size);
    if (path.empty())
        return 0;
    CPetals::ClearShower();
    CPetals::Factory(false);
    CPetals* petals = CPetals::Get();
    std::remove(path.c_str());
    const CPetals::Shower& shower = CPetals::GetShower();
    if (petals->GetPetals().size() > static_cast<size_t>(std::max(shower.count, 0)))
        std::abort();

    for (CPetals::Petal& petal : petals->GetPetals())
    {
        CPetals::Throw(petal, 0.5f, CPetals::kGun);
        for (int step = 0; step < 6; ++step)
            CPetals::StepPetal(petal, step == 2 ? 0.0f : 0.025f);
        if (petal.active && !(std::isfinite(petal.position.x) && std::isfinite(petal.position.y)))
            std::abort();
    }
    petals->FireGun();
    for (int tick = 0; tick < 4; ++tick)
    {
        CFrameClock::Advance(25);
        petals->Tick(0.025f);
    }
    petals->StopGun();
    CPetals::Factory(false);
    CPetals::ClearShower();
    return 0;
}
