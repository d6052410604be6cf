// Music tracks streamed by the mixer; see Music.h.
#include "Audio/Music.h"

#include "Core/FileStream.h"
#include "Core/FileSystem.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"

#include <cstdint>
#include <cstring>

namespace
{
uint32_t LittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// True when a RIFF WAVE file holds fewer bytes of sound than its "data"
// chunk announces. The mixer streams such a file without a word and the
// track simply stops short; other files are left to the mixer to judge.
bool WaveCutOff(const std::string& path)
{
    CFileStream file;
    if (!file.Open(path, CFileStream::kOpenRead))
        return false;
    file.Seek(0, CStream::kSeekEnd);
    const int32_t size = file.Tell();
    file.Seek(0, CStream::kSeekStart);
    uint8_t header[12];
    if (size < 12 || file.Read(header, sizeof header) != sizeof header || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    // The chunks after the header, each an id and a size, up to "data".
    int64_t at = 12;
    uint8_t chunk[8];
    while (file.Read(chunk, sizeof chunk) == sizeof chunk)
    {
        const int64_t length = LittleEndian32(chunk + 4);
        at += 8;
        if (std::memcmp(chunk, "data", 4) == 0)
            return at + length > size;
        // Chunks are padded to an even length.
        at += length + (length & 1);
        if (at > size)
            return true;
        file.Seek(static_cast<int32_t>(at), CStream::kSeekStart);
    }
    // No sound at all: the header was all there was.
    return true;
}
} // namespace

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
        // Said once; what there is of the track still plays.
        if (WaveCutOff(path))
            WarningOnce("music " + path, "music stops short: sounds/" + m_track + ".wav: cut off");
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
