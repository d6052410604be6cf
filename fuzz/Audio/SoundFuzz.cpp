// Fuzz target of the sounds document: arbitrary bytes parsed as "sounds/audio",
// the mixer settings read from it, and every effect and track it names made
// from its element. No mixer is open, so no sample loads; everything before
// that runs as in the game.
#include "FuzzTarget.h"

#include "Audio/Audio.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Core/XmlNode.h"

#include <cstdlib>

FROG_FUZZ_TARGET(Sound)
{
    Fuzz::UseScratchInstall();
    CXmlHandle document;
    if (!CXmlNode::ParseText(document, Fuzz::Text(data, size), false))
        return 0;

    const CAudio::CSettings settings = CAudio::ReadSettings(document.Root());
    if (settings.frequency <= 0 || settings.channels <= 0 || settings.chunkSize <= 0 || settings.mixes <= 0)
        std::abort();

    if (CXmlNode* sounds = document.FindPath("sounds"))
        for (CXmlNode* child = sounds->FirstChild(); child; child = child->NextSibling())
        {
            CRefPtr<CSound> sound = CSound::Create(child);
            if (sound->GetChokeMin() < 0 || sound->GetChokeMax() < 0)
                std::abort();
            const int picked = sound->PickVariant();
            if (picked < -1 || picked >= static_cast<int>(sound->GetVariants().size()))
                std::abort();
            sound->Play();
        }
    if (CXmlNode* musics = document.FindPath("musics"))
        for (CXmlNode* child = musics->FirstChild(); child; child = child->NextSibling())
            CMusic::Create(child);
    return 0;
}
