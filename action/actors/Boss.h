#pragma once
// The stage's boss: set up by the stage file, driven once a frame. Above the round's threshold it
// runs its kind's behaviour and its shots; at or below it, it is beaten and its defeat sequence
// runs until the round is cleared. Its strength spans the three rounds of a stage.
#include <functional>

#include "action/actors/BossDefeat.h"
#include "action/actors/BossRing.h"
#include "action/actors/BossSerpent.h"
#include "action/actors/BossShots.h"
#include "action/actors/BossSpiralCore.h"
#include "action/actors/BossVolleyCore.h"

constexpr int32_t kBossRoundShare = 12240;  // three shares make the whole strength
constexpr int kBossBeatenSound = 12;
constexpr int kBossBeatenSecondSound = 13;

// The strength at or below which the round's boss is beaten.
int32_t BossThreshold(int round);

// Strength taken by claimed ground reaching the boss; not below 0. A beaten boss, and a boss of a
// round already lost, take none, so that a late hit cannot turn a game over into a clear. False
// when nothing was taken.
bool DamageBoss(ActionState& state, int32_t amount);

class CBoss {
 public:
  CBoss(ActionAssets& assets, CActionAudio& audio, std::function<void()> startDeath)
      : assets_(assets), audio_(audio), startDeath_(std::move(startDeath)) {}

  void Setup(ActionState& state, int kind);
  void Update(ActionState& state, platform::Device* device);

 private:
  CBossKind* Kind(int kind);
  void Beaten(ActionState& state);

  ActionAssets& assets_;
  CActionAudio& audio_;
  std::function<void()> startDeath_;
  CSpiralCore spiral_{false};
  CSpiralCore fineSpiral_{true};
  CVolleyCore crossVolley_{false};
  CVolleyCore roundVolley_{true};
  CSerpent serpent_{false};
  CSerpent largeSerpent_{true};
  CRingBoss ring_;
  CBossShots shots_;
  CBossDefeat defeat_;
};
