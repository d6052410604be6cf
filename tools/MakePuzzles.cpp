// The build's generator of our puzzle set: makepuzzles <data directory>
// reads the move table there and writes "puzzle/puzzle1000.xml" onwards.
#include "PuzzleGenerator.h"

#include "Core/Singleton.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <data directory>\n", argv[0]);
        return 2;
    }
    const bool generated = GeneratePuzzleSet(argv[1]);
    CSingletonBase::DestroyScope("nuke");
    if (!generated)
    {
        std::fprintf(stderr, "%s: could not generate the puzzles in %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
