// PondSound: how the pond's creatures (the fly, the tongue, the petals) make
// a sound: through the audio object, or through a player that a test puts
// in its place to hear which sounds a step made.
#pragma once

using PondSoundPlayer = void (*)(const char* name);

// Plays the effect of that name (nothing when it is not in the audio tables).
void PlayPondSound(const char* name);
// Null puts the audio object back.
void SetPondSoundPlayer(PondSoundPlayer player);
