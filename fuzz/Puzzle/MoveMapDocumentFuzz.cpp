// Fuzz target of the move table's document reader and writer: a "movemap"
// document of arbitrary bytes streamed into a table, written out and read
// again (which must give the same table), installed, and asked what a foot of
// its first stances may reach.
#include "FuzzTarget.h"

#include "Puzzle/MoveMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameTable(const CMoveMap::Table& a, const CMoveMap::Table& b)
{
    if (a.size() != b.size())
        return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
    {
        if (x->first.Value() != y->first.Value() || x->second.rest.size() != y->second.rest.size())
            return false;
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            const std::vector<CPose>& p = x->second.reach[foot];
            const std::vector<CPose>& q = y->second.reach[foot];
            if (p.size() != q.size())
                return false;
            for (size_t i = 0; i < p.size(); ++i)
                if (p[i].Value() != q[i].Value())
                    return false;
        }
        for (size_t i = 0; i < x->second.rest.size(); ++i)
            if (!Same(x->second.rest[i].x, y->second.rest[i].x) || !Same(x->second.rest[i].y, y->second.rest[i].y))
                return false;
    }
    return true;
}

bool Printable(CPose pose)
{
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> cell = pose.GetCell(foot);
        if (cell.x > 9 || cell.y > 9)
            return false;
    }
    return true;
}

// Whether every stance of the table can be written as text.
bool Printable(const CMoveMap::Table& table)
{
    for (const auto& [key, entry] : table)
    {
        if (!Printable(key))
            return false;
        for (const std::vector<CPose>& reach : entry.reach)
            for (CPose pose : reach)
                if (!Printable(pose))
                    return false;
    }
    return true;
}
} // namespace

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
    if (read)
    {
        // The writer takes every table whose stances print as digits, and
        // what it writes reads back the same.
        CMoveMap::Table again;
        const std::string copy = dir + "data/fuzz-movemap-again.xml";
        const bool written = CMoveMap::WriteDocument(table, copy);
        if (written != Printable(table))
            std::abort();
        if (written && (!CMoveMap::ReadDocument("fuzz-movemap-again", again) || !SameTable(table, again)))
            std::abort();
        std::remove(copy.c_str());
    }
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
