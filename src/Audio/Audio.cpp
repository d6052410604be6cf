// The audio object; see Audio.h.
#include "Audio/Audio.h"

#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Preference.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Core/InterfaceValues.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

REGISTER_SINGLETON(CAudio, "hanging", 50)

namespace
{
CPreference<float> s_soundVolume("soundvolume", CAudio::kDefaultVolume);
CPreference<float> s_musicVolume("musicvolume", CAudio::kDefaultVolume);

// A volume of 0..1 as the mixer's 0..128, truncated. Out-of-range values are
// clamped: the mixer would read a negative volume as a query and keep the old one.
// A volume that is no number (a hand-edited "nan") is silence, as its slider
// shows it; clamped, it would stay no number and its conversion undefined.
int MixerVolume(float volume)
{
    if (std::isnan(volume))
        return 0;
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

// Element children only: character data is kept as "__content" children.
bool IsElement(const CXmlNode* node)
{
    return node->Name().compare(0, 2, "__") != 0;
}
} // namespace

std::atomic<bool> CAudio::s_musicFinished{false};

CAudio::CSettings CAudio::ReadSettings(CXmlNode* root)
{
    CXmlNode* properties = root ? root->FindPath("properties") : nullptr;
    CSettings settings;
    if (!properties)
        return settings;
    // Values beyond what the device takes are brought to its limits, so that
    // it still opens: the mixer's rate conversion breaks down below a few
    // dozen hertz, the buffer size is a 16-bit field of SDL_AudioSpec (65536
    // wraps to 0), the device takes one or two channels, and the mixer does
    // not check the allocation of a huge channel count.
    CNumberReader reader(kDocumentFile);
    settings.frequency = reader.IntWithin(*properties, "frequency", kDefaultFrequency, kMinFrequency, kMaxFrequency);
    settings.channels = reader.IntWithin(*properties, "channels", kDefaultChannels, 1, kMaxChannels);
    settings.chunkSize = reader.IntWithin(*properties, "chunksize", kDefaultChunkSize, kMinChunkSize, kMaxChunkSize);
    settings.mixes = reader.IntWithin(*properties, "mixes", kDefaultMixes, 1, kMaxMixes);
    return settings;
}

CAudio::CAudio()
{
    ScheduleInScope("global", 100);
}

namespace
{
// While one lives, ALSA's library keeps its complaints to itself. Opening
// the device tries one sound system after another, and on a machine
// without a sound card ALSA's would fill the player's terminal with a dozen
// lines of its configuration's errors; the one line that matters, that
// there is no sound, is the game's own. The library is the one SDL loaded.
class CQuietAlsa
{
public:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);

    CQuietAlsa()
    {
        m_library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (m_library)
            m_setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(&Quiet);
    }
    ~CQuietAlsa()
    {
        // Null restores the library's own handler.
        if (m_setHandler)
            m_setHandler(nullptr);
        if (m_library)
            dlclose(m_library);
    }
    CQuietAlsa(const CQuietAlsa&) = delete;
    CQuietAlsa& operator=(const CQuietAlsa&) = delete;

private:
    static void Quiet(const char*, int, const char*, int, const char*, ...) {}

    void* m_library = nullptr;
    int (*m_setHandler)(Handler) = nullptr;
};
} // namespace

CAudio::~CAudio()
{
    Close();
}

CBase* CAudio::Init()
{
    const bool disabled = CPreferences::Get()->GetBool("disableaudio", false);
    m_soundOn = !disabled;
    m_musicOn = !disabled;
    if (disabled)
    {
        SetMuteValues(0, 0);
        return this;
    }

    // A missing or broken document still opens the mixer with working
    // defaults; it then simply has no sounds to play.
    std::string reason;
    CXmlHandle document = CXmlNode::Load("sounds/audio", CFileSystem::kLocData, &reason);
    if (!reason.empty())
        Warning("no sounds or music: " + std::string(kDocumentFile) + ": " + reason);
    const CSettings settings = ReadSettings(document.Root());
    m_format = AUDIO_S16LSB;
    int opened = 0;
    {
        CQuietAlsa quiet;
        opened = Mix_OpenAudio(settings.frequency, m_format, settings.channels, settings.chunkSize);
    }
    if (opened != 0)
    {
        Warning(std::string("no sound: the audio device did not open (") + Mix_GetError() + ")");
        m_soundOn = false;
        m_musicOn = false;
        SetMuteValues(0, 0);
        return this;
    }
    m_mixerOpen = true;
    // Record what the device actually gave.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels))
    {
        m_frequency = frequency;
        m_format = format;
        m_channels = channels;
    }
    m_chunkSize = settings.chunkSize;

    if (m_soundOn)
    {
        m_mixingChannels = Mix_AllocateChannels(settings.mixes);
        Mix_ChannelFinished(&CAudio::OnChannelFinished);
        if (CXmlNode* sounds = document.FindPath("sounds"))
            for (CXmlNode* child = sounds->FirstChild(); child; child = child->NextSibling())
                if (IsElement(child))
                    m_sounds[child->Name()] = CSound::Create(child);
    }
    if (m_musicOn)
    {
        s_musicFinished = false;
        Mix_HookMusicFinished(&CAudio::OnMusicFinished);
        if (CXmlNode* musics = document.FindPath("musics"))
            for (CXmlNode* child = musics->FirstChild(); child; child = child->NextSibling())
                if (IsElement(child))
                    m_musics[child->Name()] = CMusic::Create(child);
    }

    // A missing key takes the default volume: a lost setting must not mute
    // the music for good.
    const bool muted = CPreferences::Get()->GetFloat("musicvolume", kDefaultVolume) <= 0.0f;
    SetMuteValues(muted ? 1 : 0, muted ? 0 : 1);
    return this;
}

void CAudio::SetMuteValues(int muteOn, int muteOff)
{
    CInterfaceValues::Set("muteon", muteOn);
    CInterfaceValues::Set("muteoff", muteOff);
}

void CAudio::Close()
{
    if (!m_mixerOpen)
        return;
    // Callbacks first, so nothing runs into the objects being freed; chunks
    // and tracks are freed while the mixer that made them is still open.
    Mix_HookMusicFinished(nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_HaltMusic();
    Mix_AllocateChannels(0);
    for (auto& entry : m_sounds)
        if (entry.second)
            entry.second->Unload();
    for (auto& entry : m_musics)
        if (entry.second)
            entry.second->Unload();
    m_sounds.clear();
    m_musics.clear();
    m_currentMusic.Reset();
    m_queuedMusic.Reset();
    Mix_CloseAudio();
    m_mixerOpen = false;
    m_soundOn = false;
    m_musicOn = false;
    m_mixingChannels = 0;
    s_musicFinished = false;
}

void CAudio::OnShutdown()
{
    Close();
}

void CAudio::PlaySound(const std::string& name)
{
    if (!m_soundOn || !(s_soundVolume.value > 0.0f))
        return;
    if (CSound* sound = m_sounds[name].Get())
        sound->Play();
}

void CAudio::PlayMusic(const std::string& name)
{
    if (!m_musicOn)
        return;
    CollectFinishedMusic();
    m_queuedMusic.Reset();
    if (!name.empty())
        m_queuedMusic = m_musics[name];
    if (m_queuedMusic.Get() != m_currentMusic.Get() && m_currentMusic && m_currentMusic->IsPlaying())
        m_currentMusic->Stop(kMusicFadeMs);
}

void CAudio::Tick(float)
{
    CollectFinishedMusic();
    if (m_soundOn)
        Mix_Volume(-1, MixerVolume(s_soundVolume.value));
    if (!m_musicOn)
        return;
    Mix_VolumeMusic(MixerVolume(s_musicVolume.value));
    if (s_musicVolume.value > 0.0f)
    {
        if (m_queuedMusic && (!m_currentMusic || !m_currentMusic->IsPlaying()))
        {
            m_currentMusic = m_queuedMusic;
            m_queuedMusic.Reset();
            m_currentMusic->Play(0);
        }
    }
    else if (m_currentMusic)
    {
        // Muted: stop now and remember the track, so raising the volume
        // starts it again from its beginning.
        if (m_currentMusic->IsPlaying())
        {
            m_currentMusic->Stop(0);
            CollectFinishedMusic();
        }
        if (!m_queuedMusic)
            m_queuedMusic = m_currentMusic;
        m_currentMusic.Reset();
    }
}

void CAudio::CollectFinishedMusic()
{
    if (s_musicFinished.exchange(false) && m_currentMusic)
        m_currentMusic->OnFinished();
}

void CAudio::OnMusicFinished()
{
    s_musicFinished = true;
}

void CAudio::OnChannelFinished(int)
{
}

CSound* CAudio::FindSound(const std::string& name) const
{
    const auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second.Get();
}

CMusic* CAudio::FindMusic(const std::string& name) const
{
    const auto found = m_musics.find(name);
    return found == m_musics.end() ? nullptr : found->second.Get();
}
