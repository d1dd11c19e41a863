#pragma once
// The fixed global sets of sound channels and the volume tables that the settings' steps index.
#include <cstdint>

#include "framework/SoundDevice.h"
#include "framework/StreamSound.h"
#include "framework/WaveSound.h"

constexpr int kVoiceChannels = 16;
constexpr int kSystemSeChannels = 16;
constexpr int kScriptSeChannels = 16;
constexpr int kGameSeChannels = 20;
constexpr int kGameVoiceChannels = 20;

// A settings step 0..8 indexes these; the value is passed to the channels as n.
constexpr int kVolumeSteps = 9;
constexpr int kMusicVolumeTable[kVolumeSteps] = {0, 30, 36, 42, 48, 54, 60, 66, 72};
constexpr int kEffectVolumeTable[kVolumeSteps] = {0, 30, 40, 50, 60, 70, 80, 90, 98};
constexpr int kVoiceVolumeTable[kVolumeSteps] = {0, 30, 40, 50, 60, 70, 80, 90, 98};
constexpr int kMovieVolumeTable[kVolumeSteps] = {0, 30, 40, 50, 60, 70, 80, 90, 98};

// The table's value at a step (a step outside 0..8 is taken as the nearest end).
int VolumeForStep(const int (&table)[kVolumeSteps], int32_t step);

// What start-up reads from the settings block: each group's switch and step.
struct SoundVolumeSettings {
  bool musicOn = true;
  int32_t musicStep = 8;
  bool effectOn = true;
  int32_t effectStep = 8;
  bool voiceOn = true;
  int32_t voiceStep = 8;
};

// Start-up, once the device exists: hands it to the channels and gives them their first
// volumes (a group switched off gets 0).
void AttachSoundChannels(platform::SoundDevice* device, const SoundVolumeSettings& settings);
// The volume rows of the options screen: n on every channel of the group.
void SetMusicVolume(int n);
void SetEffectVolume(int n);
void SetVoiceVolume(int n);

extern CSoundDevice g_SoundDevice;
extern CWaveSound g_SystemSe[kSystemSeChannels];
extern CWaveSound g_ScriptSe[kScriptSeChannels];
extern CStreamSound g_Bgm;
extern CStreamSound g_Voice[kVoiceChannels];
extern CStreamSound g_SpareStream;
extern CWaveSound g_SeCut;
extern CWaveSound g_SeClaim;
extern CWaveSound g_SeHit;
extern CWaveSound g_SpareSe1;
extern CWaveSound g_SpareSe2;
extern CWaveSound g_SpareSe3;
extern CStreamSound g_GameBgm;
extern CWaveSound g_GameSe[kGameSeChannels];
extern CWaveSound g_GameVoice[kGameVoiceChannels];
