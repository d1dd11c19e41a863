#pragma once
// The spark that runs along the chosen border walk after a line closes; the claim itself follows
// when it has arrived.
#include <functional>

#include "action/ActionState.h"

class CActionAudio;
class CClaimSolver;
class CSprite;
namespace platform {
class Device;
}

class CClaimRunner {
 public:
  void Start(ActionState& state);
  // sprite: the runner tile; coverChanged runs after the claim.
  void Update(ActionState& state, CClaimSolver& solver, CActionAudio& audio, platform::Device* device,
              CSprite& sprite, const std::function<void()>& coverChanged);
};
