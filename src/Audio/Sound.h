// CSound: one sound effect of the audio document: sample variants with
// weights and levels, one of which is picked at random on each play, and an
// optional choke interval that refuses to play the effect again too soon.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

class CXmlNode;

class CSound : public CBase
{
public:
    struct Variant
    {
        std::string sample;          // file name without directory and extension
        Mix_Chunk* chunk = nullptr;  // null until loaded
        float weight = 1.0f;         // relative chance of being picked
        float level = 1.0f;          // the sample's own volume, 0..1
    };

    // A new sound read from its element (see Parse).
    static CRefPtr<CSound> Create(CXmlNode* element);

    CSound() = default;
    ~CSound() override;

    // Reads "choke" (seconds: minimum and optional maximum), the "variant"
    // children and "preload"; loads the samples unless "preload" reads as 0.
    // Returns the loaded flag when it loaded, else false.
    bool Parse(CXmlNode* element);

    // Loads every variant's sample once. A variant whose file cannot be
    // loaded is dropped for good. True when at least one sample is loaded.
    bool Load();

    // Frees the loaded samples; the next Load reads them again. The mixer
    // must still be open.
    void Unload();

    // Plays once on the first free mixing channel: the channel, or -1 when
    // nothing played (nothing loaded, choked, or no free channel).
    int Play();

    // The variant a play would use, drawn from the global generator: each one
    // with the chance of its weight over the sum of weights (the last one when
    // every weight is 0); -1 when there are none.
    int PickVariant() const;

    const std::vector<Variant>& GetVariants() const { return m_variants; }
    bool IsLoaded() const { return m_loaded; }
    int GetChokeMin() const { return m_chokeMin; }
    int GetChokeMax() const { return m_chokeMax; }
    // Frame time before which the sound does not play again.
    int64_t GetNextAllowed() const { return m_nextAllowed; }

private:
    std::vector<Variant> m_variants;
    bool m_loaded = false;
    int m_chokeMin = 0;  // milliseconds
    int m_chokeMax = 0;
    int64_t m_nextAllowed = 0;
};
