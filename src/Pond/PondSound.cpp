// The creatures' sounds; see PondSound.h.
#include "Pond/PondSound.h"

#include "Audio/Audio.h"

namespace
{
// Sound names go to this player while one is set, and otherwise to the audio object.
PondSoundPlayer s_player = nullptr;
}

void PlayPondSound(const char* name)
{
    if (s_player)
        s_player(name);
    else
        CAudio::Get()->PlaySound(name);
}

void SetPondSoundPlayer(PondSoundPlayer player)
{
    s_player = player;
}
