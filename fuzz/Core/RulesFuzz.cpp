// Fuzz target of the rules loader: a rules document of arbitrary bytes in the
// scratch data directory, loaded into the store (every rule of the game and a
// few cached floats refreshed from it), then loaded again once it is gone.
#include "FuzzTarget.h"

#include "Core/Rules.h"

#include <cstdio>
#include <cstdlib>

FROG_FUZZ_TARGET(Rules)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "data/rules.xml", data, size);
    if (path.empty())
        return 0;

    CRules* rules = CRules::Get();
    rules->FindFloat("puzzle/snapdistance");
    const bool loaded = rules->Load();
    rules->FindFloat("puzzle/closeenough");
    std::remove(path.c_str());
    // A failed load keeps what is in force.
    const CXmlNode* before = rules->GetRoot();
    if (rules->Load() || rules->GetRoot() != before)
        std::abort();
    (void)loaded;
    // The store stays: the game's own rules registered with it once, at start.
    return 0;
}
