#pragma once
// The items lying in the field: taken when the ground under them is claimed, each with its effect,
// sound and voice; three letters start the bonus.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CActionAudio;

constexpr int kMaxPowerLevel = 5;
constexpr int kFreezeItemMs = 5100;
constexpr int kSpeedItemMs = 1000;
constexpr int kTimeItemMs = 10000;
constexpr int kStarsPerItem = 16;

class CItems {
 public:
  CItems(ActionAssets& assets, CActionAudio& audio) : assets_(assets), audio_(audio) {}

  // Collects, applies and draws every active item; starts the bonus on the third letter.
  void Update(ActionState& state, platform::Device* device);

 private:
  void Collect(ActionState& state, ItemRecord& item, bool& letterTaken);

  ActionAssets& assets_;
  CActionAudio& audio_;
};
