/*
 * Fires by mapping the fire step's timer to both a shot record and an angle.
 */
#include "action/actors/BossSpiralCore.h"

namespace {

constexpr CoreVariant kSpiral = {{700, 500, 700, 1000, 500, 2000, 1725, 2500}, 0, 7, 400, 100, 4, 200, false};
constexpr float kReach = 48.0f;
constexpr float kSpeed = 5.0f;
constexpr float kTurn = -0.2f;  // degrees per ms of the step left

}  // namespace

CSpiralCore::CSpiralCore(bool fine) : CCoreBoss(kSpiral), sliceMs_(fine ? 75 : 150) {}

void CSpiralCore::Fire(BossContext& ctx) {
  const BossRecord& boss = ctx.state.boss;
  const int t = boss.timerA;
  // With 75 ms slices, t = 300 gives record 4 and -60 degrees. An active record is skipped, so
  // frames within the same slice don't relaunch its shot.
  BossShot& shot = ctx.state.bossShots[t / sliceMs_];
  if (!shot.active) ShotAtAngle(shot, ShotType::Plain, boss, kTurn * static_cast<float>(t), kReach, kSpeed);
}
