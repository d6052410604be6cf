// Fuzz target of the preferences loader: a preferences file of arbitrary bytes
// in a scratch install directory, loaded as at start-up, read and written
// through the typed accessors, saved, and loaded again. Whatever the file
// held, what the game saves must load, and a file that loaded never stops
// the saves.
#include "FuzzTarget.h"

#include "Core/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <string>

FROG_FUZZ_TARGET(Preferences)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "preferences.xml", data, size);
    if (path.empty())
        return 0;

    CPreferences* preferences = CPreferences::Get();
    const bool readable = preferences->Load();
    preferences->GetBool("disableaudio", false);
    preferences->GetFloat("soundvolume", 0.8f);
    preferences->GetText("lastpuzzle", "start");
    preferences->SetFloat("musicvolume", 0.5f);
    const bool saved = preferences->Save();
    if (readable && !saved)
        std::abort(); // a file that loaded must never stop the saves
    if (saved && !preferences->Load())
        std::abort(); // the game wrote a file it cannot read back

    // The store stays: the game's own preference objects registered with it
    // once, at start.
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    for (int n = 2; n <= CPreferences::kMaxKeptCopies; ++n)
        std::remove((path + ".bad" + std::to_string(n)).c_str());
    std::remove((path + ".tmp").c_str());
    return 0;
}
