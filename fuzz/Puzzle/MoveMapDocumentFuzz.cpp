// Fuzz target of the move table's document reader: a "movemap" document of
// arbitrary bytes streamed into a table, installed, and asked what a foot of
// its first stances may reach.
#include "FuzzTarget.h"

#include "Puzzle/MoveMap.h"

#include <cstdio>
#include <cstdlib>

FROG_FUZZ_TARGET(MoveMapDocument)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "data/fuzz-movemap.xml", data, size);
    if (path.empty())
        return 0;

    CMoveMap::Table table;
    const bool read = CMoveMap::ReadDocument("fuzz-movemap", table);
    CMoveMap map;
    if (map.StreamXml("fuzz-movemap") != read)
        std::abort();
    std::remove(path.c_str());

    int asked = 0;
    std::vector<Vector2<float>> cells;
    for (const auto& [pose, entry] : map.GetTable())
    {
        if (++asked > 4)
            break;
        map.Find(pose);
        for (int foot = 0; foot < 5; ++foot)
            map.GetReachableCells(pose, foot, cells);
    }
    return 0;
}
