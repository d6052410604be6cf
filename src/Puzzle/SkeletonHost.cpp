// The installed shell host; see SkeletonHost.h.
#include "Puzzle/SkeletonHost.h"

namespace
{
CSkeletonHost* s_host = nullptr;
} // namespace

CSkeletonHost& CSkeletonHost::Get()
{
    static CSkeletonHost silent;
    return s_host ? *s_host : silent;
}

void CSkeletonHost::Set(CSkeletonHost* host)
{
    s_host = host;
}
