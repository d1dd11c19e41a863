#pragma once
// Everything around the actual play: the stage intro, the round clear with its reveal, game over,
// the three-letter bonus and time up, with their lettering, the heads-up display's slide, and the
// hand-back to the scripts.
#include <functional>
#include <string>

#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CActionAudio;

constexpr float kIntroStartMs = 1024.0f;
constexpr float kGameOverStartMs = 2560.0f;
constexpr int32_t kHudHiddenOffset = -512;

// What the states ask of the game around them.
struct RoundHooks {
  std::function<void()> startReveal;
  std::function<void()> updateReveal;
  // picture name (empty: the scenario keeps its background), script name
  std::function<void(const std::string&, const std::string&)> handBack;
};

class CRoundStates {
 public:
  CRoundStates(ActionAssets& assets, CActionAudio& audio) : assets_(assets), audio_(audio) {}

  // Once a frame, after all actors.
  void Update(ActionState& state, platform::Device* device, const RoundHooks& hooks);

 private:
  void Intro(ActionState& state, platform::Device* device);
  void IntroFall(ActionState& state, platform::Device* device);
  void Clear(ActionState& state, platform::Device* device, const RoundHooks& hooks);
  void GameOver(ActionState& state, platform::Device* device, const RoundHooks& hooks);
  void Bonus(ActionState& state, platform::Device* device);
  void TimeUp(ActionState& state, platform::Device* device);

  void Letter(CSprite& sprite, platform::Device* device, float x, float y, int blend, int alpha);
  void StageLine(ActionState& state, platform::Device* device, float y, int blend, int alpha, int digitBlend,
                 int digitAlpha);

  ActionAssets& assets_;
  CActionAudio& audio_;
};
