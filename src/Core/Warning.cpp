// Warnings on stderr; see Warning.h.
#include "Core/Warning.h"

#include <cstdio>
#include <set>

namespace
{
WarningSink s_sink = nullptr;

std::set<std::string>& Said()
{
    static std::set<std::string> said;
    return said;
}
} // namespace

void Warning(const std::string& line)
{
    if (s_sink)
    {
        s_sink(line);
        return;
    }
    std::fprintf(stderr, "frogpond: %s\n", line.c_str());
    std::fflush(stderr);
}

bool WarningOnce(const std::string& key, const std::string& line)
{
    if (!Said().insert(key).second)
        return false;
    Warning(line);
    return true;
}

void SetWarningSink(WarningSink sink)
{
    s_sink = sink;
}

void ResetWarningsSaid()
{
    Said().clear();
}
