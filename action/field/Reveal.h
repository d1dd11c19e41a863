#pragma once
// The round clear's reveal: a spark runs once round the remaining border from the player's cell,
// then the whole field is claimed and the stage's picture shows.
#include <functional>

#include "action/ActionState.h"

class CLineEraser;
class CSprite;
namespace platform {
class Device;
}

// Sparks of the reveal: the first records of the runner ring, run together as one.
constexpr int kRevealSparks = 30;
constexpr int kRevealSpeed = 30;
// Steps a spark may take before it ends away from its start: a border that is no closed loop
// through the origin would otherwise keep it running for ever. A loop visits each cell once.
constexpr int kRevealStepBound = kFieldWidth * kFieldHeight;

class CReveal {
 public:
  // The line being cut wound back at once, then the sparks set off along the border.
  void Start(ActionState& state, CLineEraser& eraser);
  // One frame: the sparks move and are drawn with the tile; when none is left the field is
  // claimed, the round state advances and coverChanged runs.
  void Update(ActionState& state, platform::Device* device, CSprite& tile, const std::function<void()>& coverChanged);

 private:
  void Finish(ActionState& state, const std::function<void()>& coverChanged);

  int32_t steps_[kRevealSparks] = {};
};
