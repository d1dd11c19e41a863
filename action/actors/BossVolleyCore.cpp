/*
 * Launches a whole volley in one call to Fire and uses auxC as a latch that holds until Recover
 * clears it.
 */
#include "action/actors/BossVolleyCore.h"

namespace {

constexpr CoreVariant kCross = {{1400, 1000, 1400, 2000, 1000, 2000, 1725, 2500}, 1, 8, 50, 50, 8, 50, true};
constexpr CoreVariant kRound = {{700, 500, 700, 1000, 500, 2000, 1725, 2500}, 1, 8, 50, 50, 8, 50, true};
constexpr float kReach = 48.0f;

}  // namespace

CVolleyCore::CVolleyCore(bool wide) : CCoreBoss(wide ? kRound : kCross), wide_(wide) {}

void CVolleyCore::Fire(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  // Without this latch a later call in the same step would refill records whose shots had already
  // ended.
  if (boss.auxC >= 1) return;
  const int count = wide_ ? 8 : 4;
  const float first = wide_ ? 22.5f : 45.0f;
  const float apart = wide_ ? 45.0f : 90.0f;
  const float speed = wide_ ? 7.0f : 10.0f;
  for (int i = 0; i < count; ++i) {
    BossShot& shot = ctx.state.bossShots[i];
    // Records 0 to count - 1 are reused for every volley; a shot still in flight keeps its record
    // and that direction is left out.
    if (!shot.active)
      ShotAtAngle(shot, ShotType::Trailed, boss, first - apart * static_cast<float>(i), kReach, speed);
  }
  ++boss.auxC;
}

void CVolleyCore::Recover(BossContext& ctx) { ctx.state.boss.auxC = 0; }
