// CMusic: one music track of the audio document, a WAV file that the mixer
// streams and loops forever, with a flag that says whether it is playing.
// Only one track sounds at a time; CAudio decides which.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"

#include <SDL_mixer.h>

#include <string>

class CXmlNode;

class CMusic : public CBase
{
public:
    // A new track whose file is named by the element's "track" attribute.
    static CRefPtr<CMusic> Create(CXmlNode* element);

    CMusic() = default;
    ~CMusic() override;

    void ReadTrack(CXmlNode* element);

    // Starts the track, looping forever, fading in over `fadeInMs` (none
    // below 1). Loads the file on first use; when that fails nothing changes
    // and the next play tries again. A file cut short is said once, and
    // what there is of it plays.
    void Play(int fadeInMs);
    // Fades the music out over `fadeOutMs`, or halts it at once below 1. The
    // playing flag stays set until the mixer reports the end (OnFinished).
    void Stop(int fadeOutMs);
    // The mixer has finished the track. Main thread only.
    void OnFinished() { m_playing = false; }

    // Frees the loaded file; the mixer must still be open.
    void Unload();

    const std::string& GetTrack() const { return m_track; }
    bool IsPlaying() const { return m_playing; }
    bool IsLoaded() const { return m_music != nullptr; }

private:
    std::string m_track;
    Mix_Music* m_music = nullptr;
    bool m_playing = false;
};
