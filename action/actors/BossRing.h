#pragma once
// Boss kind 6: a core circled by ten satellites. For three phases the ring tumbles in depth and
// the core fires bursts of plain shots outward from it; in the fourth the ring lies flat and
// pulses, and the bursts are trailed shots aimed back at the core.
#include "action/actors/BossKind.h"

constexpr int kRingSatellites = 10;
constexpr int kRingPhaseMs = 7200;

struct RingPoint {
  float x = 0, y = 0, depth = 0;
};

// The vector (0, radius, z) turned about the screen's z axis by zDegrees and, when tumbling, then
// about x and y, as row vector times matrices.
RingPoint TurnRingVector(float radius, float z, float zDegrees, bool tumbling, float xDegrees, float yDegrees);

class CRingBoss final : public CBossKind {
 public:
  void Update(BossContext& ctx) override;

 private:
  void Steer(BossContext& ctx);
  void Burst(BossContext& ctx);
  void PlaceSatellites(BossContext& ctx);
  void Draw(BossContext& ctx);

  RingPoint satellites_[kRingSatellites];
  float satelliteAngle_ = 0;  // the tumbling ring's drawing angle, kept while no steering runs
};
