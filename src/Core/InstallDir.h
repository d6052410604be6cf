// Where the game is installed on this machine. On the handheld this was a fixed
// path under the platform's application root; here it is the build tree, named
// when the game is built. Tests and whole-program runs can point it elsewhere.
#pragma once

#include <string>

// The install directory, always ending with "/". The environment variable
// FROGPOND_HOME, when set and non-empty, replaces the built-in directory.
std::string PlatformInstallDir();

// The platform's application-data copy of "preferences.xml", copied into the
// install directory at start-up when the install directory has none. The
// desktop has no such directory, so this is empty unless set (tests set it).
std::string PlatformAppDataPreferences();

// Overrides for tests; an empty text restores the default.
void PlatformSetInstallDir(const std::string& dir);
void PlatformSetAppDataPreferences(const std::string& path);
