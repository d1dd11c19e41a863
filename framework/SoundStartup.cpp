#include "framework/SoundStartup.h"

// The sound channels come with the sound framework; until then the game runs silent.
bool CreateSoundDevice(platform::Window*) { return false; }

void SetupSoundChannels() {}
