// The audio object: mixer settings, the disable and volume preferences, music
// queueing with its fade, shutdown order, and what actually reaches the mix.
#include "Audio/Audio.h"
#include "Audio/Music.h"

#include "Core/Broadcasts.h"
#include "Core/XmlNode.h"
#include "Core/InterfaceValues.h"
#include "MixerFixture.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Plays the sound and tells how many channels play then, with the mixer's
// thread held meanwhile: on a loaded machine it could play a short sample to
// its end before the question was asked.
int PlayingAfterPlaying(CAudio* audio, const char* sound)
{
    SDL_LockAudio();
    audio->PlaySound(sound);
    const int playing = Mix_Playing(-1);
    SDL_UnlockAudio();
    return playing;
}
} // namespace

TEST(AudioSettingsTest, MissingOrBadValuesTakeWorkingOnes)
{
    struct Case
    {
        const char* markup;  // null: no document at all
        CAudio::CSettings expected;
        int lines;  // said on stderr
    };
    const CAudio::CSettings defaults;
    const Case cases[] = {
        {nullptr, defaults, 0},
        {"<audio/>", defaults, 0},
        {"<audio><properties/></audio>", defaults, 0},
        // What is no number takes the default; one document says one line.
        {"<audio><properties frequency=\"nan\" channels=\"abc\" chunksize=\"-\" mixes=\"\"/></audio>", defaults, 1},
        {"<audio><properties frequency=\"44100x\" channels=\"0x10\" chunksize=\"512\" mixes=\"16\"/></audio>",
         {22050, 2, 512, 16}, 1},
        {"<audio><properties frequency=\"44100\" channels=\"1\" chunksize=\"512\" mixes=\"16\"/></audio>",
         {44100, 1, 512, 16}, 0},
        // Beyond what the device takes: the nearer limit, so that it still
        // opens. 65536 frames would wrap to 0 in SDL's 16-bit field, more than
        // two channels are refused, and a huge mix count would exhaust memory.
        {"<audio><properties frequency=\"1e308\" channels=\"1e308\" chunksize=\"65536\" "
         "mixes=\"100000000\"/></audio>",
         {CAudio::kMaxFrequency, CAudio::kMaxChannels, CAudio::kMaxChunkSize, CAudio::kMaxMixes}, 1},
        // Below it: a rate of a few hertz crashed the mixer's conversion.
        {"<audio><properties frequency=\"1\" channels=\"-2147483649\" chunksize=\"0\" mixes=\"-1\"/></audio>",
         {CAudio::kMinFrequency, 1, CAudio::kMinChunkSize, 1}, 1},
        {"<audio><properties frequency=\"192000\" channels=\"2\" chunksize=\"65535\" mixes=\"256\"/></audio>",
         {192000, 2, 65535, 256}, 0},
    };
    for (const Case& c : cases)
    {
        CXmlHandle handle;
        if (c.markup)
        {
            ASSERT_TRUE(CXmlNode::ParseText(handle, c.markup, false));
        }
        CWarningLines said;
        const CAudio::CSettings read = CAudio::ReadSettings(handle.Root());
        const char* name = c.markup ? c.markup : "(none)";
        EXPECT_EQ(read.frequency, c.expected.frequency) << name;
        EXPECT_EQ(read.channels, c.expected.channels) << name;
        EXPECT_EQ(read.chunkSize, c.expected.chunkSize) << name;
        EXPECT_EQ(read.mixes, c.expected.mixes) << name;
        EXPECT_EQ(said.Get().size(), static_cast<size_t>(c.lines)) << name;
        for (const std::string& line : said.Get())
            EXPECT_EQ(line.rfind("sounds/audio.xml: ", 0), 0u) << line;
    }
    EXPECT_EQ(defaults.frequency, 22050);
    EXPECT_EQ(defaults.channels, 2);
    EXPECT_EQ(defaults.chunkSize, 4096);
    EXPECT_EQ(defaults.mixes, 8);
}

class AudioTest : public MixerFixture
{
protected:
    void TearDown() override
    {
        CSingleton<CAudio>::Factory(false);
        MixerFixture::TearDown();
    }

    static CPreferences* Preferences() { return CPreferences::Get(); }

    // Ticks the audio object (as its 100 ms schedule would) until `done`
    // holds, letting the mixer thread run in between; bounded.
    template <class Done>
    static bool TickUntil(CAudio* audio, Done done)
    {
        for (int i = 0; i < 1000; ++i)
        {
            audio->Tick(0.1f);
            if (done())
                return true;
            SDL_Delay(2);
        }
        return false;
    }
};

TEST_F(AudioTest, OpensTheMixerWithTheDataDocument)
{
    CAudio* audio = CAudio::Get();
    ASSERT_TRUE(audio->IsSoundOn());
    EXPECT_TRUE(audio->IsMusicOn());
    EXPECT_EQ(audio->GetFrequency(), 22050);
    EXPECT_EQ(audio->GetMixingChannels(), 8);
    ASSERT_NE(audio->FindSound("stick"), nullptr);
    EXPECT_EQ(audio->FindSound("stick")->GetVariants().size(), 2u);
    for (const char* name : {"unstick", "swipeleft", "swiperight", "swipeup", "swipedown", "button-hover",
                             "button-press", "slurp", "gnom", "petal-gun", "petal-waft", "ribbit", "grow-in"})
    {
        ASSERT_NE(audio->FindSound(name), nullptr) << name;
        EXPECT_TRUE(audio->FindSound(name)->IsLoaded()) << name;
    }
    EXPECT_NE(audio->FindMusic("music-menu"), nullptr);
    EXPECT_EQ(CInterfaceValues::Get("muteon", -1), 0);
    EXPECT_EQ(CInterfaceValues::Get("muteoff", -1), 1);

    // Names are case-sensitive; an unknown name plays nothing.
    audio->PlaySound("Stick");
    audio->PlaySound("no-such-sound");
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(PlayingAfterPlaying(audio, "stick"), 1);
}

TEST_F(AudioTest, DisableAudioTurnsEverythingOff)
{
    struct Case
    {
        const char* text;
        bool disabled;
    };
    const Case cases[] = {{"TRUE", true}, {"1", true}, {"yes", false}, {"0", false}, {"false", false}};
    for (const Case& c : cases)
    {
        Preferences()->SetText("disableaudio", c.text);
        CInterfaceValues::Set("muteon", -1);
        CInterfaceValues::Set("muteoff", -1);
        CAudio* audio = CAudio::Get();
        EXPECT_EQ(audio->IsSoundOn(), !c.disabled) << c.text;
        EXPECT_EQ(audio->IsMusicOn(), !c.disabled) << c.text;
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr) != 0, !c.disabled) << c.text;
        EXPECT_EQ(CInterfaceValues::Get("muteon"), 0) << c.text;
        EXPECT_EQ(CInterfaceValues::Get("muteoff"), c.disabled ? 0 : 1) << c.text;
        audio->PlaySound("stick");
        audio->PlayMusic("music-menu");
        audio->Tick(0.1f);
        EXPECT_EQ(audio->GetCurrentMusic() != nullptr, !c.disabled) << c.text;
        CSingleton<CAudio>::Factory(false);
    }
}

// A device that does not open turns the sound off and says so, once.
TEST_F(AudioTest, AMixerThatDoesNotOpenSaysSo)
{
    CWarningLines warnings;
    Keep("SDL_AUDIODRIVER", "nosuchdriver");
    CAudio* audio = CAudio::Get();
    EXPECT_FALSE(audio->IsSoundOn());
    EXPECT_FALSE(audio->IsMusicOn());
    const std::vector<std::string> lines = warnings.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("no sound: the audio device did not open (", 0), 0u) << lines[0];
    CSingleton<CAudio>::Factory(false);
    // SDL keeps the failed start; the next test starts its own driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(AudioTest, AbsentMusicVolumeTakesItsDefault)
{
    Preferences()->SetText("musicvolume", "");
    CAudio* audio = CAudio::Get();
    EXPECT_FLOAT_EQ(std::strtof(Preferences()->GetText("musicvolume").c_str(), nullptr), 0.8f);
    EXPECT_EQ(CInterfaceValues::Get("muteon", -1), 0);
    EXPECT_EQ(CInterfaceValues::Get("muteoff", -1), 1);
    audio->PlayMusic("music-menu");
    audio->Tick(0.1f);
    ASSERT_NE(audio->GetCurrentMusic(), nullptr);
    EXPECT_TRUE(audio->GetCurrentMusic()->IsPlaying());
}

TEST_F(AudioTest, VolumesFollowThePreferences)
{
    CAudio* audio = CAudio::Get();
    Preferences()->SetFloat("soundvolume", 0.5f);
    Preferences()->SetFloat("musicvolume", 0.25f);
    audio->Tick(0.1f);
    EXPECT_EQ(Mix_Volume(-1, -1), 64);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);

    // A sound volume of 0 plays nothing and takes no choke time.
    CSound* stick = audio->FindSound("stick");
    ASSERT_NE(stick, nullptr);
    CFrameClock::SetTicks(5000);
    Preferences()->SetFloat("soundvolume", 0.0f);
    audio->PlaySound("stick");
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(stick->GetNextAllowed(), 0);
    Preferences()->SetFloat("soundvolume", 0.8f);
    EXPECT_EQ(PlayingAfterPlaying(audio, "stick"), 1);

    // Music volume 0 halts the track; raising it starts the same one again.
    audio->PlayMusic("music-menu");
    audio->Tick(0.1f);
    CMusic* menu = audio->GetCurrentMusic();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsPlaying());
    Preferences()->SetFloat("musicvolume", 0.0f);
    audio->Tick(0.1f);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(audio->GetCurrentMusic(), nullptr);
    EXPECT_EQ(audio->GetQueuedMusic(), menu);
    Preferences()->SetFloat("musicvolume", 0.5f);
    audio->Tick(0.1f);
    EXPECT_EQ(audio->GetCurrentMusic(), menu);
    EXPECT_TRUE(menu->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

// Volumes written into preferences.xml by hand: beyond the track they are
// its ends, and one that is no number is silence (as its slider shows it)
// instead of a conversion the sanitizer build stops on.
TEST_F(AudioTest, VolumesWrittenByHandStayOnTheTrack)
{
    CAudio* audio = CAudio::Get();
    CSound* stick = audio->FindSound("stick");
    ASSERT_NE(stick, nullptr);
    const int kDefault = static_cast<int>(CAudio::kDefaultVolume * MIX_MAX_VOLUME);
    const struct
    {
        const char* text;
        int mixer;
        int playing;
    } cases[] = {{"0", 0, 0}, {"1", MIX_MAX_VOLUME, 1}, {"0.5", MIX_MAX_VOLUME / 2, 1},
                 // No volume (not a number, or outside 0 to 1): the default.
                 {"nan", kDefault, 1}, {"-nan", kDefault, 1}, {"5", kDefault, 1}, {"-1", kDefault, 1},
                 {"1e999", kDefault, 1}, {"-inf", kDefault, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Mix_HaltChannel(-1);
        CFrameClock::SetTicks(CFrameClock::GetTicks() + 10000);
        Preferences()->SetText("soundvolume", c.text);
        Preferences()->SetText("musicvolume", c.text);
        audio->Tick(0.1f);
        EXPECT_EQ(Mix_Volume(-1, -1), c.mixer);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer);
        EXPECT_EQ(PlayingAfterPlaying(audio, "stick"), c.playing);
    }
}

TEST_F(AudioTest, NewTrackWaitsForTheOldOneToFadeOut)
{
    CAudio* audio = CAudio::Get();
    CMusic* menu = audio->FindMusic("music-menu");
    CMusic* pond = audio->FindMusic("music-pond");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(pond, nullptr);

    audio->PlayMusic("music-menu");
    EXPECT_EQ(audio->GetCurrentMusic(), nullptr);
    audio->Tick(0.1f);
    ASSERT_EQ(audio->GetCurrentMusic(), menu);
    ASSERT_TRUE(menu->IsPlaying());

    // The same track again neither fades nor restarts it.
    audio->PlayMusic("music-menu");
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
    audio->Tick(0.1f);
    EXPECT_EQ(audio->GetCurrentMusic(), menu);

    // Another one fades the first out; it starts only once the first ended.
    audio->PlayMusic("music-pond");
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    EXPECT_EQ(audio->GetQueuedMusic(), pond);
    audio->Tick(0.1f);
    EXPECT_EQ(audio->GetCurrentMusic(), menu);
    ASSERT_TRUE(TickUntil(audio, [&] { return audio->GetCurrentMusic() == pond; }));
    EXPECT_FALSE(menu->IsPlaying());
    EXPECT_TRUE(pond->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    // Silence: the track fades out and stays current, stopped.
    audio->PlayMusic("");
    EXPECT_EQ(audio->GetQueuedMusic(), nullptr);
    ASSERT_TRUE(TickUntil(audio, [&] { return !pond->IsPlaying(); }));
    EXPECT_EQ(audio->GetCurrentMusic(), pond);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// The music a pond asks for is a track of the audio document, and its file
// plays: a name that matches no track is silence for the whole game.
TEST_F(AudioTest, EveryPondsMusicPlays)
{
    CAudio* audio = CAudio::Get();
    int ponds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FROG_TEST_DATA_DIR) + "/pond"))
    {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string name = "pond/" + entry.path().stem().string();
        SCOPED_TRACE(name);
        CXmlHandle document = CXmlNode::Load(name, CFileSystem::kLocData);
        ASSERT_NE(document.Root(), nullptr);
        const std::string music = document.Root()->GetAttribute("audio/music");
        ASSERT_FALSE(music.empty());
        ASSERT_NE(audio->FindMusic(music), nullptr) << music;
        audio->PlayMusic(music);
        ASSERT_TRUE(TickUntil(audio, [&] { return audio->GetCurrentMusic() == audio->FindMusic(music); }));
        EXPECT_TRUE(audio->GetCurrentMusic()->IsPlaying()) << music;
        ++ponds;
    }
    EXPECT_GE(ponds, 2);
}

TEST_F(AudioTest, ShutdownClosesTheMixer)
{
    CAudio* audio = CAudio::Get();
    audio->PlaySound("stick");
    audio->PlayMusic("music-menu");
    audio->Tick(0.1f);
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);

    CShutdown::BroadcastShutdown();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(audio->IsSoundOn());
    EXPECT_EQ(audio->GetCurrentMusic(), nullptr);
    EXPECT_EQ(audio->FindSound("stick"), nullptr);
    // Nothing plays afterwards, and the final release has nothing left to do.
    audio->PlaySound("stick");
    audio->PlayMusic("music-menu");
    audio->Tick(0.1f);
    EXPECT_EQ(audio->GetCurrentMusic(), nullptr);
}

TEST_F(AudioTest, PlayedSoundReachesTheMix)
{
    for (const bool play : {false, true})
    {
        CAudio* audio = CAudio::Get();
        audio->Tick(0.1f);
        if (play)
            audio->PlaySound("stick");
        DrainChannels();
        SDL_Delay(20);
        audio->Close();  // the disk driver's file is complete once closed

        int loudest = 0;
        for (const int16_t sample : MixedSamples())
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        if (play)
        {
            EXPECT_GT(loudest, 4000);
        }
        else
        {
            EXPECT_EQ(loudest, 0);
        }
        CSingleton<CAudio>::Factory(false);
    }
}

// A track that does not load leaves the game silent: that is said, once per
// track however often it is played again, naming the file and the reason.
TEST_F(AudioTest, MusicThatDoesNotLoadIsSaidOnce)
{
    OpenMixer();
    CTempDir broken("frog-music");
    ASSERT_FALSE(broken.Path().empty());
    broken.Write("cut.wav", std::string("RIFF\x24\x10\0\0WAVEfmt ", 16));
    // Up from the data directory to the root, then down to the cut-off file.
    std::string up;
    for (int i = 0; i < 64; ++i)
        up += "../";
    const std::string cutTrack = up + broken.File("cut").substr(1);

    CWarningLines said;
    for (const std::string& track : {std::string("no-such-track"), cutTrack})
    {
        CXmlHandle handle;
        ASSERT_TRUE(CXmlNode::ParseText(handle, "<m track=\"" + track + "\"/>", false));
        CRefPtr<CMusic> music = CMusic::Create(handle.Root());
        music->Play(0);
        music->Play(500);
        EXPECT_FALSE(music->IsPlaying()) << track;
    }
    const std::vector<std::string> lines = said.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "no music: sounds/no-such-track.wav: missing");
    EXPECT_EQ(lines[1].rfind("no music: sounds/" + cutTrack + ".wav: cannot be decoded (", 0), 0u) << lines[1];
}

// A track cut short still plays what there is of it; that it stops short is
// said once, naming it. A whole track says nothing.
TEST_F(AudioTest, MusicCutShortPlaysAndIsSaidOnce)
{
    OpenMixer();
    CTempDir copies("frog-music");
    ASSERT_FALSE(copies.Path().empty());
    const std::vector<uint8_t> whole = ReadBytes(std::string(FROG_TEST_DATA_DIR) + "/sounds/music-pond.wav");
    ASSERT_GT(whole.size(), 1000u);
    copies.Write("whole.wav", whole);
    copies.Write("half.wav", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    std::string up;
    for (int i = 0; i < 64; ++i)
        up += "../";

    CWarningLines said;
    for (const char* name : {"whole", "half"})
    {
        const std::string track = up + copies.File(name).substr(1);
        CXmlHandle handle;
        ASSERT_TRUE(CXmlNode::ParseText(handle, "<m track=\"" + track + "\"/>", false));
        CRefPtr<CMusic> music = CMusic::Create(handle.Root());
        music->Play(0);
        EXPECT_TRUE(music->IsPlaying()) << name;
        music->Stop(0);
        music->Unload();
        music->Play(0);
        music->Stop(0);
    }
    const std::vector<std::string> lines = said.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "music stops short: sounds/" + up + copies.File("half").substr(1) + ".wav: cut off");
}
