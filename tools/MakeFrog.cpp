// The build's generator of our frog: makefrog <data directory> [species]
// writes the species document and the move table there (see FrogData.h).
#include "FrogBody.h"
#include "FrogData.h"
#include "FrogLook.h"

#include "Core/Singleton.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <data directory> [species]\n", argv[0]);
        return 2;
    }
    const std::string species = argc > 2 ? argv[2] : "green";
    bool generated = GenerateFrogData(argv[1], species);
    // Every species shares the rig, so the move table above serves them all.
    for (const froglook::CSpecies& other : froglook::kSpecies)
        if (species != other.name)
            generated = generated && WriteSpeciesDocument(argv[1], other.name);
    // Every singleton the generator made on the way goes with the registry.
    CSingletonBase::DestroyScope("nuke");
    if (!generated)
    {
        std::fprintf(stderr, "%s: could not generate the frog data in %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
