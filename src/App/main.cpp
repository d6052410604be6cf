// Program entry: settles the install and data directories (which loads the
// preferences and the rules), requires the rules document, and ends in order.
#include "Core/FileSystem.h"
#include "Core/Singleton.h"

#include <cstdio>
#include <string>

int main(int, char**)
{
    CFileSystem* files = CFileSystem::Get();
    const std::string rules = files->GetDataRoot() + "/rules.xml";
    int status = 0;
    if (!CFileSystem::Exists(rules))
    {
        std::fprintf(stderr, "frogpond: cannot start: %s is missing\n", rules.c_str());
        status = 1;
    }
    // Ends every scope that still holds singletons; the preferences write any
    // pending change as they go.
    CSingletonBase::DestroyScope("nuke");
    return status;
}
