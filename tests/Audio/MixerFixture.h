// Test fixture for code that opens the mixer: SDL's "disk" driver writes what
// is mixed into a file of a fresh temporary directory, without waiting between
// buffers, so the tests neither need a sound card nor wait for real time.
// That directory is also the install directory, its "data" a link to the
// built data, so the preferences the tests change are never saved over the
// build tree's own.
#pragma once

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/InstallDir.h"
#include "Core/Preferences.h"
#include "TempDir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

class MixerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_output = m_dir.File("mixed.raw");
        Keep("SDL_AUDIODRIVER", "disk");
        Keep("SDL_DISKAUDIOFILE", m_output.c_str());
        Keep("SDL_DISKAUDIODELAY", "1");
        CFrameClock::SetTicks(0);

        // The preferences start from what the tests set, never from a file.
        // The store itself stays: the audio object's static volume
        // preferences are registered with it once, before main.
        CFileSystem::Factory(false);
        ASSERT_EQ(symlink(FROG_TEST_DATA_DIR, m_dir.File("data").c_str()), 0);
        PlatformSetInstallDir(m_dir.Path() + "/");
        // Loads the (absent) preferences of our directory, dropping whatever
        // an earlier test left unsaved.
        CFileSystem::Get();
        CPreferences* preferences = CPreferences::Get();
        ASSERT_NE(preferences->GetRoot(), nullptr);
        preferences->SetBool("disableaudio", false);
        preferences->SetFloat("soundvolume", 0.8f);
        preferences->SetFloat("musicvolume", 0.8f);
    }

    void TearDown() override
    {
        while (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_CloseAudio();
        // Pending changes are saved into our directory, not the build tree.
        if (CPreferences* preferences = CPreferences::Exists())
            preferences->Save();
        CFileSystem::Factory(false);
        PlatformSetInstallDir("");
        CFrameClock::SetTicks(0);
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

    // Opens the mixer as the data document would.
    void OpenMixer()
    {
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
        Mix_AllocateChannels(8);
    }

    // Lets the mixer thread run until no channel plays (bounded).
    static void DrainChannels()
    {
        for (int i = 0; i < 500 && Mix_Playing(-1) > 0; ++i)
            SDL_Delay(2);
    }

    // The samples the disk driver has written so far.
    std::vector<int16_t> MixedSamples() const
    {
        std::ifstream file(m_output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                              (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        return samples;
    }

    // Sets an environment variable for the test; TearDown puts it back.
    void Keep(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old != nullptr, old ? old : ""});
        setenv(name, value, 1);
    }

private:
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };

    CTempDir m_dir{"frog-audio"}; // removes the link only, not the data
    std::string m_output;
    std::vector<Saved> m_saved;
};
