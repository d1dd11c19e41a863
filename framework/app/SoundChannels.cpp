/*
 * Hands the device and the volumes to the global sound channels, group by group.
 * AttachSoundChannels looks its volumes up from settings steps, whereas the Set functions take the
 * volume itself.
 */
#include "framework/app/SoundChannels.h"

#include <algorithm>

int VolumeForStep(const int (&table)[kVolumeSteps], int32_t step) {
  // The clamp keeps the index inside the table: step 12 reads entry 8 and step -1 reads entry 0.
  return table[std::clamp<int32_t>(step, 0, kVolumeSteps - 1)];
}

void AttachSoundChannels(platform::SoundDevice* device, const SoundVolumeSettings& s) {
  const int music = s.musicOn ? VolumeForStep(kMusicVolumeTable, s.musicStep) : 0;
  const int effect = s.effectOn ? VolumeForStep(kEffectVolumeTable, s.effectStep) : 0;
  const int voice = s.voiceOn ? VolumeForStep(kVoiceVolumeTable, s.voiceStep) : 0;
  g_Bgm.SetDevice(device);
  g_Bgm.SetVolume(music);
  // One loop covers three arrays because their channel counts are all 16; a change to one count
  // needs separate loops.
  for (int i = 0; i < kVoiceChannels; ++i) {
    g_ScriptSe[i].SetDevice(device);
    g_ScriptSe[i].SetVolume(effect);
    g_Voice[i].SetDevice(device);
    g_Voice[i].SetVolume(voice);
    g_SystemSe[i].SetDevice(device);
    g_SystemSe[i].SetVolume(effect);
  }
  for (CWaveSound* w : {&g_SeCut, &g_SeClaim, &g_SeHit, &g_SpareSe1, &g_SpareSe2, &g_SpareSe3}) w->SetDevice(device);
  g_GameBgm.SetDevice(device);
  for (int i = 0; i < kGameSeChannels; ++i) {
    g_GameSe[i].SetDevice(device);
    g_GameSe[i].SetVolume(effect);
    g_GameVoice[i].SetDevice(device);
    g_GameVoice[i].SetVolume(effect);
  }
}

void SetMusicVolume(int n) {
  g_Bgm.SetVolume(n);
  g_SpareStream.SetVolume(n);
  g_GameBgm.SetVolume(n);
}

void SetEffectVolume(int n) {
  for (CWaveSound& w : g_SystemSe) w.SetVolume(n);
  for (CWaveSound& w : g_ScriptSe) w.SetVolume(n);
  for (CWaveSound* w : {&g_SeCut, &g_SeClaim, &g_SeHit, &g_SpareSe1, &g_SpareSe2, &g_SpareSe3}) w->SetVolume(n);
  for (CWaveSound& w : g_GameSe) w.SetVolume(n);
  // The game's voices follow the effect volume, here as in AttachSoundChannels, so SetVoiceVolume
  // does not reach them.
  for (CWaveSound& w : g_GameVoice) w.SetVolume(n);
}

void SetVoiceVolume(int n) {
  for (CStreamSound& s : g_Voice) s.SetVolume(n);
}
