#pragma once
// The heads-up display over the field: its frame, the boss's strength, score, stage and round,
// lives, the letters held and the time with its beat. Everything is moved by the display's offset.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CActionAudio;

// Shown values are capped where their digits end.
constexpr int kMaxShownLives = 99;
constexpr int kMaxShownSeconds = 999;
constexpr int kTimeWarningMs = 30000;
constexpr int kTimeWarningVoice = 7;
constexpr int kBarX = 133;
constexpr int kBarWidth = 522;
constexpr int kBarDrainPerFrame = 20;
constexpr int kDigitSetTime = 0;
constexpr int kDigitSetScore = 1;
constexpr int kDigitSetSmall = 2;

class CHud {
 public:
  CHud(ActionAssets& assets, CActionAudio& audio) : assets_(assets), audio_(audio) {}

  void Draw(ActionState& state, platform::Device* device);
  void DrawBossHpBar(ActionState& state, platform::Device* device);
  void DrawLives(const ActionState& state, platform::Device* device);

 private:
  void DrawTime(ActionState& state, platform::Device* device);
  void Digit(int set, int digit, platform::Device* device, float x, float y, float w, float h);

  ActionAssets& assets_;
  CActionAudio& audio_;
};
