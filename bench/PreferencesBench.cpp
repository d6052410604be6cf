// Saving the preferences of a player well into the game: 120 results, the
// usual settings and a game in progress of 20 stances. Timed twice: the whole
// save, text, file, flush to the disk and rename, as the game's end waits for
// it; and what the main thread pays for the save after each move, the text
// handed to the writer's thread.
#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "Core/Preferences.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int kResults = 120;
constexpr int kStances = 20;

struct Fixture
{
    Fixture()
    {
        char pattern[] = "/tmp/preferencesbench.XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        std::filesystem::create_directories(dir + "/data");
        PlatformSetInstallDir(dir + "/");
        CFileSystem::Get();
        CPreferences* preferences = CPreferences::Get();
        for (int i = 0; i < kResults; ++i)
            preferences->SetText("puzzle" + std::to_string(1000 + i), "18,1.250000,74.520000,2,1");
        preferences->SetText("unlocked", "1125");
        preferences->SetText("currentpuzzle", "puzzle1120");
        preferences->SetFloat("soundvolume", 0.8f);
        preferences->SetFloat("musicvolume", 0.6f);
        preferences->SetFloat("shadowquality", 0.75f);
        preferences->SetBool("fullscreen", false);
        preferences->SetBool("textblobs", true);
        preferences->SetBool("fonttransitions", true);
    }
    ~Fixture()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    std::string dir;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// A history of kStances stances that differs with `move`, so no save is
// skipped as equal to the last.
std::string History(int move)
{
    std::string text;
    for (int i = 0; i < kStances; ++i)
    {
        char stance[10];
        std::snprintf(stance, sizeof stance, "%08X", static_cast<unsigned>(0x22122111 + ((move + i) & 0xffff)));
        text += (i ? "," : "") + std::string(stance);
    }
    return text;
}

void BM_PreferencesSave(benchmark::State& state)
{
    Shared();
    CPreferences* preferences = CPreferences::Get();
    int move = 0;
    for (auto _ : state)
    {
        preferences->SetText("currenthistory", History(++move));
        if (!preferences->Save())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMicrosecond);

void BM_PreferencesSaveAfterAMove(benchmark::State& state)
{
    Shared();
    CPreferences* preferences = CPreferences::Get();
    int move = 0;
    for (auto _ : state)
    {
        preferences->SetText("currenthistory", History(++move));
        preferences->SaveSoon();
    }
    if (!preferences->WaitForWrites())
        state.SkipWithError("the writer failed");
}
BENCHMARK(BM_PreferencesSaveAfterAMove)->Unit(benchmark::kMicrosecond);
} // namespace
