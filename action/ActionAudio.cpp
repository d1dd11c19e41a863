/*
 * Plays the action game's sounds by passing each request on to the global sound channels.
 * LoadSounds fills the field and numbered sounds from loose files, and LoadStageVoices fills the
 * voice channels from the system pack, so each has to run before its sounds are played. Numbered
 * sounds count from 1 and voices from 0; a number outside its range is ignored.
 */
#include "action/ActionAudio.h"

#include <cstdio>

#include "framework/PackFile.h"
#include "framework/app/SoundChannels.h"

namespace {

constexpr int kGameSoundFiles = 16;

// Guards the step from number to index: 1 to 16 become g_GameSe[0] to g_GameSe[15], while 0 would
// give -1.
bool ValidSe(int number) { return number >= 1 && number <= kGameSoundFiles; }
bool ValidVoice(int voice) { return voice >= 0 && voice < kGameVoiceChannels; }

}  // namespace

void CChannelAudio::PlayField(FieldSound sound) {
  switch (sound) {
    case FieldSound::Cut: g_SeCut.Play(false); break;
    case FieldSound::Claim: g_SeClaim.Play(false); break;
    case FieldSound::Hit: g_SeHit.Play(false); break;
  }
}

void CChannelAudio::PlaySe(int number, bool loop) {
  if (ValidSe(number)) g_GameSe[number - 1].Play(loop);
}

void CChannelAudio::StopSe(int number) {
  if (ValidSe(number)) g_GameSe[number - 1].Stop();
}

void CChannelAudio::FadeOutSe(int number) {
  if (ValidSe(number)) g_GameSe[number - 1].FadeOut(0);
}

// An invalid number reads as not playing, and the && keeps the array from being indexed with it.
bool CChannelAudio::IsSePlaying(int number) { return ValidSe(number) && g_GameSe[number - 1].IsPlaying(); }

void CChannelAudio::PlayVoice(int voice) {
  if (ValidVoice(voice)) g_GameVoice[voice].Play(false);
}

void CChannelAudio::StopVoice(int voice) {
  if (ValidVoice(voice)) g_GameVoice[voice].Stop();
}

void CChannelAudio::PlayMusic(const std::string& name) {
  g_GameBgm.Open("SOUND\\bgm\\" + name);
  g_GameBgm.Play(true);
}

void CChannelAudio::FadeOutMusic() { g_GameBgm.FadeOut(0); }

void CChannelAudio::StopMusic() { g_GameBgm.Stop(); }

// Every voice channel is loaded anew, so a stage replaces the voices of the one before. Stage 3,
// voice 6 is "STAGEDATA\VOICE\STAGE3\v06.wav".
void CChannelAudio::LoadStageVoices(int stage) {
  char name[64];
  for (int voice = 0; voice < kGameVoiceChannels; ++voice) {
    std::snprintf(name, sizeof name, "STAGEDATA\\VOICE\\STAGE%d\\v%02d.wav", stage, voice);
    g_GameVoice[voice].LoadFromPackage(name, g_SystemPack);
  }
}

void CChannelAudio::LoadSounds() {
  g_SeCut.Load("SOUND\\kiri.wav");
  g_SeClaim.Load("SOUND\\kakomi.wav");
  g_SeHit.Load("SOUND\\butukari.wav");
  char name[32];
  for (int number = 1; number <= kGameSoundFiles; ++number) {
    // %02d pads to two digits, so number 7 is "SOUND\07.wav" and goes to index 6.
    std::snprintf(name, sizeof name, "SOUND\\%02d.wav", number);
    g_GameSe[number - 1].Load(name);
  }
}
