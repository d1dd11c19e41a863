#pragma once
// The sound side of start-up: the device on the main window and the global channel sets with
// their volumes from the settings.
namespace platform {
class Window;
}

// False when there is no sound device; the game then runs silent.
bool CreateSoundDevice(platform::Window* window);
// Hands the device to the channel sets and sets their volumes from the settings.
void SetupSoundChannels();
