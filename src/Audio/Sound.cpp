// Sound effects with weighted variants and choke times; see Sound.h.
#include "Audio/Sound.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"

#include <algorithm>
#include <cmath>

namespace
{
// Longest choke accepted: a day. Longer (or infinite) texts are clamped, so
// the conversion to int and the random spread cannot overflow.
constexpr float kMaxChokeSeconds = 86400.0f;

// Seconds as whole milliseconds, rounded; the reader keeps them within a day.
int SecondsToMs(float seconds)
{
    return static_cast<int>(static_cast<double>(seconds) * 1000.0 + 0.5);
}

// A variant's weight beyond this would drown the sums of the others.
constexpr float kMaxWeight = 1000.0f;
} // namespace

CRefPtr<CSound> CSound::Create(CXmlNode* element)
{
    CRefPtr<CSound> sound = CRefPtr<CSound>::Adopt(new CSound);
    if (element)
        sound->Parse(element);
    return sound;
}

CSound::~CSound()
{
    Unload();
}

bool CSound::Parse(CXmlNode* element)
{
    CNumberReader numbers(*element);
    m_chokeMin = 0;
    m_chokeMax = 0;
    // "min,max" seconds; one number is both.
    const Vector2<float> choke = numbers.Float2(*element, "choke", Vector2<float>(0.0f, 0.0f), 0.0f, kMaxChokeSeconds);
    m_chokeMin = SecondsToMs(choke.x);
    m_chokeMax = SecondsToMs(choke.y);

    for (CXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "variant")
            continue;
        Variant variant;
        variant.sample = child->GetAttribute("sample");
        variant.weight = numbers.Float(*child, "weight", 1.0f, 0.0f, kMaxWeight);
        variant.level = numbers.Float(*child, "level", 1.0f, 0.0f, 1.0f);
        m_variants.push_back(variant);
    }

    if (numbers.Bool(*element, "preload", true))
        return Load();
    return false;
}

bool CSound::Load()
{
    if (m_loaded)
        return true;
    const std::string directory = CFileSystem::Get()->GetDataRoot() + "/sounds/";
    for (size_t i = 0; i < m_variants.size();)
    {
        Variant& variant = m_variants[i];
        const std::string path = directory + variant.sample + ".wav";
        // A named pipe would hold the game in its opening for ever.
        const bool special = CFileSystem::IsSpecialFile(path);
        SDL_RWops* file = special ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
        // The loader frees the stream whatever happens.
        Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
        if (!chunk)
        {
            // A missing or unreadable sample is dropped, said once; the
            // sound plays whatever variants remain.
            const std::string why = file      ? std::string("cannot be decoded (") + Mix_GetError() + ")"
                                    : special ? "not a file"
                                              : "missing";
            WarningOnce("sample " + path, "no sound sample: sounds/" + variant.sample + ".wav: " + why);
            m_variants.erase(m_variants.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        variant.chunk = chunk;
        const float level = std::clamp(variant.level, 0.0f, 1.0f);
        Mix_VolumeChunk(chunk, static_cast<int>(level * MIX_MAX_VOLUME));
        m_loaded = true;
        ++i;
    }
    return m_loaded;
}

void CSound::Unload()
{
    for (Variant& variant : m_variants)
    {
        if (variant.chunk)
            Mix_FreeChunk(variant.chunk);
        variant.chunk = nullptr;
    }
    m_loaded = false;
}

int CSound::PickVariant() const
{
    // One pass, one draw per variant: the variant seen so far is replaced by
    // the current one with the chance of its weight over the running total,
    // which leaves each chosen in proportion to its weight.
    int chosen = -1;
    float total = 0.0f;
    for (size_t i = 0; i < m_variants.size(); ++i)
    {
        const float weight = m_variants[i].weight;
        total += weight;
        float r = 0.0f;
        if (total > 0.0f)
            r = total * (static_cast<float>(GlobalRandom().Next()) / 4294967296.0f);
        if (r <= weight)
            chosen = static_cast<int>(i);
    }
    return chosen;
}

int CSound::Play()
{
    if (!Load())
        return -1;

    if (m_chokeMin != 0 || m_chokeMax != 0)
    {
        const int64_t now = CFrameClock::GetTicks();
        if (now < m_nextAllowed)
            return -1;
        // The wait is taken before a channel is sought, so a play that finds
        // no free channel still chokes the next ones.
        int64_t wait = m_chokeMin;
        if (m_chokeMax > m_chokeMin)
            wait += GlobalRandom().Next() % static_cast<uint32_t>(m_chokeMax + 1 - m_chokeMin);
        m_nextAllowed = now + wait;
    }

    const int index = PickVariant();
    if (index < 0 || !m_variants[index].chunk)
        return -1;
    return Mix_PlayChannelTimed(-1, m_variants[index].chunk, 0, -1);
}
