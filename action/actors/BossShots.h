#pragma once
// The boss's 256 shots: moved in millisecond steps, tested against the player, the line and the
// ground, and drawn, in record order. Plain shots are spinning sparks that die near claimed or
// border ground; trailed shots bounce off claimed ground, trail a glowing ribbon and fade out.
#include "action/actors/BossKind.h"

// The ribbon of a trailed shot: a tip and up to 40 pairs along the trail.
constexpr int kTrailStripCapacity = 81;

// Fills the strip's vertices; the count (fewer than 3 draw nothing).
int BuildTrailStrip(const BossShot& shot, SpriteVertex* vertices);

class CBossShots {
 public:
  void Update(BossContext& ctx);

 private:
  // False once the shot is gone.
  bool StepOneMs(BossContext& ctx, BossShot& shot);
  void Draw(BossContext& ctx, const BossShot& shot);

  SpriteVertex strip_[kTrailStripCapacity] = {};
};
