// The fuzz target registry and the scratch install directory; see FuzzTarget.h.
#include "FuzzTarget.h"

#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "Core/Preferences.h"
#include "Core/Rules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace
{
std::map<std::string, FuzzFunction>& Targets()
{
    static std::map<std::string, FuzzFunction> targets;
    return targets;
}

std::string& ScratchDir()
{
    static std::string dir;
    return dir;
}

// At exit only the directory goes: the platform's statics may already be gone.
void RemoveAtExit()
{
    std::string& dir = ScratchDir();
    if (dir.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    dir.clear();
}
} // namespace

bool RegisterFuzzTarget(const char* name, FuzzFunction function)
{
    Targets()[name] = function;
    return true;
}

FuzzFunction FindFuzzTarget(const std::string& name)
{
    const auto it = Targets().find(name);
    return it == Targets().end() ? nullptr : it->second;
}

namespace Fuzz
{
const std::string& UseScratchInstall()
{
    std::string& dir = ScratchDir();
    if (dir.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "frogfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
        {
            std::perror("frogfuzz: mkdtemp");
            std::abort();
        }
        std::error_code ignored;
        std::filesystem::create_directories(pattern + "/data", ignored);
        dir = pattern + "/";
        static bool registered = false;
        if (!registered)
            registered = std::atexit(&RemoveAtExit) == 0;
    }
    if (PlatformInstallDir() != dir)
        PlatformSetInstallDir(dir);
    // The file system takes its data root when it is made: one made for
    // another directory (by an earlier test) is rebuilt, and with it the
    // preferences and rules it loads.
    if (CFileSystem* files = CSingleton<CFileSystem>::Exists(); files && files->GetDataRoot() != dir + "data")
    {
        CPreferences::Factory(false);
        CRules::Factory(false);
        CFileSystem::Factory(false);
    }
    CFileSystem::Get();
    return dir;
}

void RemoveScratchInstall()
{
    std::string& dir = ScratchDir();
    if (dir.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (PlatformInstallDir() == dir)
        PlatformSetInstallDir("");
    dir.clear();
}

std::string WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return std::string();
    return path;
}
} // namespace Fuzz
