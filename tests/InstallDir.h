// A throw-away install directory for tests that read or save the game's
// documents: a temporary directory with an empty "data" folder, made the
// platform's install directory while the object lives. The singletons that
// cache files are released before and after, so a test reads only what it
// wrote and nothing it changed is saved into another test's directory.
#pragma once

#include "TempDir.h"

#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "Core/Preferences.h"
#include "Core/Rules.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

// Releases the preferences, the rules and the file system they load through.
inline void ReleaseFileSingletons()
{
    CPreferences::Factory(false);
    CRules::Factory(false);
    CFileSystem::Factory(false);
}

class CInstallDir
{
public:
    // `releaseFirst` releases the caller's own singletons that hold files,
    // before the shared ones they may depend on.
    explicit CInstallDir(const std::string& name = "froginstall", std::function<void()> releaseFirst = {})
        : m_dir(name), m_releaseFirst(std::move(releaseFirst))
    {
        Release();
        if (m_dir.Path().empty())
            return;
        std::filesystem::create_directories(m_dir.File("data"));
        PlatformSetInstallDir(m_dir.Path() + "/");
    }
    ~CInstallDir()
    {
        Release();
        PlatformSetInstallDir("");
    }
    CInstallDir(const CInstallDir&) = delete;
    CInstallDir& operator=(const CInstallDir&) = delete;

    // Releases every singleton named above; the next use loads afresh.
    void Release() const
    {
        if (m_releaseFirst)
            m_releaseFirst();
        ReleaseFileSingletons();
    }

    // The directory without a trailing "/"; empty when it could not be made.
    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    std::string Write(const std::string& name, const std::string& text) const { return m_dir.Write(name, text); }

private:
    CTempDir m_dir;
    std::function<void()> m_releaseFirst;
};
