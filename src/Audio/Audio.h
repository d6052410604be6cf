// CAudio: the one object through which the game makes sound. It opens the
// mixer with the settings of the "sounds/audio" document, owns the effects
// and music tracks that document names, plays effects by name and keeps one
// music track looping: asking for another fades the current one out over a
// second and starts the new one once the old one has stopped. Volumes follow
// the "soundvolume" and "musicvolume" preferences; "disableaudio" turns the
// whole object off. Made on first use, it lives in scope "hanging", but it
// closes the mixer at the game's shutdown, before SDL itself is shut down.
#pragma once

#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class CXmlNode;

class CAudio : public CScheduled, public CShutdown, public CSingleton<CAudio>
{
public:
    // The document of mixer settings, sounds and music, as lines name it.
    static constexpr const char* kDocumentFile = "sounds/audio.xml";
    static constexpr int kDefaultFrequency = 22050;
    static constexpr int kDefaultChannels = 2;
    static constexpr int kDefaultChunkSize = 4096;
    static constexpr int kDefaultMixes = 8;
    static constexpr int kMinFrequency = 8000;
    static constexpr int kMaxFrequency = 192000;
    static constexpr int kMinChunkSize = 256;
    static constexpr int kMaxChannels = 2;
    static constexpr int kMaxChunkSize = 65535;
    static constexpr int kMaxMixes = 256;
    static constexpr float kDefaultVolume = 0.8f;
    static constexpr int kMusicFadeMs = 1000;

    // The mixer settings of the document's "properties" element. A missing
    // or broken document, or a value that is absent or not a number, gives
    // the default; a number out of its range is brought to the nearer end.
    // A value that is not used as written is said on stderr.
    struct CSettings
    {
        int frequency = kDefaultFrequency;
        int channels = kDefaultChannels;
        int chunkSize = kDefaultChunkSize;
        int mixes = kDefaultMixes;
    };
    static CSettings ReadSettings(CXmlNode* root);

    CAudio();
    ~CAudio() override;

    // Opens the mixer and reads the sound and music tables.
    CBase* Init() override;
    // Every 100 ms on the "global" clock: applies the volumes and starts the
    // queued music once the current one has stopped.
    void Tick(float seconds) override;
    // Frees every sample and track and closes the mixer (see Close).
    void OnShutdown() override;

    // Plays the named effect once; names are case-sensitive, and a name
    // without an effect plays nothing.
    void PlaySound(const std::string& name);
    // Asks for the named track; the empty name asks for silence.
    void PlayMusic(const std::string& name);

    // Frees every chunk and track, then closes the mixer; afterwards the
    // object plays nothing. Safe to call more than once.
    void Close();

    // Mixer callbacks, run on the mixer's own thread.
    static void OnMusicFinished();
    static void OnChannelFinished(int channel);

    bool IsSoundOn() const { return m_soundOn; }
    bool IsMusicOn() const { return m_musicOn; }
    // The values the mixer was opened with.
    int GetFrequency() const { return m_frequency; }
    int GetChannels() const { return m_channels; }
    int GetChunkSize() const { return m_chunkSize; }
    int GetMixingChannels() const { return m_mixingChannels; }
    CMusic* GetCurrentMusic() const { return m_currentMusic.Get(); }
    CMusic* GetQueuedMusic() const { return m_queuedMusic.Get(); }
    // The effect or track of that name, or null; adds no table entry.
    CSound* FindSound(const std::string& name) const;
    CMusic* FindMusic(const std::string& name) const;

private:
    // Hands a music-finished report from the mixer thread to the current track.
    void CollectFinishedMusic();
    // Records the mute button's values for the interface.
    static void SetMuteValues(int muteOn, int muteOff);

    int m_frequency = 0;
    uint16_t m_format = AUDIO_S16LSB;
    int m_channels = 0;
    int m_chunkSize = 0;
    int m_mixingChannels = 0;
    bool m_soundOn = false;
    bool m_musicOn = false;
    bool m_mixerOpen = false;
    CRefPtr<CMusic> m_currentMusic;
    CRefPtr<CMusic> m_queuedMusic;
    std::map<std::string, CRefPtr<CSound>> m_sounds;
    std::map<std::string, CRefPtr<CMusic>> m_musics;

    // Set by the mixer thread when the music ends; the main thread takes it.
    // Nothing else is touched on that thread.
    static std::atomic<bool> s_musicFinished;
};
