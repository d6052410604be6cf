// Music tracks streamed by the mixer; see Music.h.
#include "Audio/Music.h"

#include "Core/FileSystem.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"

CRefPtr<CMusic> CMusic::Create(CXmlNode* element)
{
    CRefPtr<CMusic> music = CRefPtr<CMusic>::Adopt(new CMusic);
    if (element)
        music->ReadTrack(element);
    return music;
}

CMusic::~CMusic()
{
    Unload();
}

void CMusic::ReadTrack(CXmlNode* element)
{
    m_track = element->GetAttribute("track");
}

void CMusic::Play(int fadeInMs)
{
    if (!m_music)
    {
        const std::string path = CFileSystem::Get()->GetDataRoot() + "/sounds/" + m_track + ".wav";
        // A named pipe would hold the game in its opening for ever.
        const bool special = CFileSystem::IsSpecialFile(path);
        m_music = special ? nullptr : Mix_LoadMUS(path.c_str());
        if (!m_music)
        {
            // Tried again at every play, said once: the game goes on in silence.
            const std::string why = special ? "not a file"
                                    : CFileSystem::Exists(path)
                                        ? std::string("cannot be decoded (") + Mix_GetError() + ")"
                                        : "missing";
            WarningOnce("music " + path, "no music: sounds/" + m_track + ".wav: " + why);
            return;
        }
    }
    const int result = fadeInMs >= 1 ? Mix_FadeInMusic(m_music, -1, fadeInMs) : Mix_PlayMusic(m_music, -1);
    m_playing = result == 0;
}

void CMusic::Stop(int fadeOutMs)
{
    if (fadeOutMs >= 1)
        Mix_FadeOutMusic(fadeOutMs);
    else
        Mix_HaltMusic();
}

void CMusic::Unload()
{
    if (m_music)
        Mix_FreeMusic(m_music);
    m_music = nullptr;
    m_playing = false;
}
