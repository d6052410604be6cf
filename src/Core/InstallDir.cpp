/*
 * Works out the install directory afresh on each call, trying the override, then the environment,
 * then the built-in path, so a changed override counts from the next call. Both overrides are
 * process-wide strings, returned by copy.
 */
#include "Core/InstallDir.h"

#include <cstdlib>

#ifndef FROG_INSTALL_DIR
#define FROG_INSTALL_DIR "./"
#endif
#ifndef FROG_APPDATA_PREFERENCES
#define FROG_APPDATA_PREFERENCES ""
#endif

namespace
{
// Function-local statics: safe to use from other files' static initialisers.
std::string& InstallOverride()
{
    static std::string dir;
    return dir;
}

std::string& AppDataOverride()
{
    static std::string path = FROG_APPDATA_PREFERENCES;
    return path;
}

std::string WithSlash(std::string dir)
{
    // Emptiness is tested first because back() needs a character; "a" becomes "a/", while "a/"
    // stays.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}
} // namespace

std::string PlatformInstallDir()
{
    if (!InstallOverride().empty())
        return InstallOverride();
    const char* env = std::getenv("FROGPOND_HOME");
    if (env && *env)
        return WithSlash(env);
    return WithSlash(FROG_INSTALL_DIR);
}

std::string PlatformAppDataPreferences()
{
    return AppDataOverride();
}

void PlatformSetInstallDir(const std::string& dir)
{
    // Empty must stay empty: WithSlash would make it "/", which PlatformInstallDir would take as
    // an override.
    InstallOverride() = dir.empty() ? std::string() : WithSlash(dir);
}

void PlatformSetAppDataPreferences(const std::string& path)
{
    AppDataOverride() = path;
}
