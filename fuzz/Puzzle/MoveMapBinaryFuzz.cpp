// Fuzz target of the move table's binary reader: arbitrary bytes through
// ParseBinary and, as the same file, through LoadBinary, which must agree.
// A table that parsed encodes and parses back to the same bytes.
#include "FuzzTarget.h"

#include "Puzzle/MoveMap.h"

#include <cstdio>
#include <cstdlib>

FROG_FUZZ_TARGET(MoveMapBinary)
{
    CMoveMap::Table table;
    const bool parsed = CMoveMap::ParseBinary(data, size, table);
    if (parsed)
    {
        const std::vector<uint8_t> encoded = CMoveMap::EncodeBinary(table);
        CMoveMap::Table again;
        if (!CMoveMap::ParseBinary(encoded.data(), encoded.size(), again) ||
            CMoveMap::EncodeBinary(again) != encoded)
            std::abort();
    }

    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "fuzz-movemap.mvm", data, size);
    if (path.empty())
        return 0;
    CMoveMap map;
    const bool loaded = map.LoadBinary(path);
    std::remove(path.c_str());
    if (loaded != parsed)
        std::abort();
    if (loaded && map.GetTable().size() != table.size())
        std::abort();
    return 0;
}
