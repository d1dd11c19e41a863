/*
 * Moves a serpent's head in millisecond steps and draws its body at earlier head positions. Each
 * unfrozen frame steers, tests contact, shoots, updates the warning and, when auxC runs out,
 * stores a history sample; Draw then reads the samples back. The large_ flag selects size, speed,
 * body length and shots per firing.
 */
#include "action/actors/BossSerpent.h"

#include <cmath>

#include "action/actors/BossRoaming.h"

namespace {

constexpr int kHeadGroup = 2;
constexpr int kSegmentGroup = 3;
constexpr int kWobbleCycle = 36000;
constexpr int kPictures = 7;
constexpr int kPictureMs = 100;
constexpr int kWarpPictures = 4;
constexpr int kWarpMs = 200;
constexpr int kHistoryMs = 16;
constexpr int kShotApartMs = 400;
constexpr int kSeriesShots = 8;
constexpr int kRestMs = 10000;
constexpr float kReach = 64.0f;
constexpr float kShotSpeed = 5.0f;
constexpr float kSpread = 12.5f;

}  // namespace

void CSerpent::Update(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  const float head = large_ ? 128.0f : 96.0f;
  // Folds the whole body onto the centre during a warp, so that it trails out from there and no
  // segment stays on the old path.
  if (boss.warping) ResetBossHistory(boss);
  if (BossWarp(ctx, kHeadGroup, head, kWarpPictures, kWarpMs)) return;
  if (!BossFrozen(ctx.state)) {
    Steer(ctx);
    AdvanceBossPicture(boss, ctx.state.dt, kPictures, kPictureMs);
    boss.red = 1;
    BossContact(ctx);
    Shoot(ctx);
    BossWarning(ctx);
    boss.auxC -= ctx.state.dt;
    if (boss.auxC < 0) {
      boss.auxC += kHistoryMs;
      PushBossHistory(boss);
    }
  }
  Draw(ctx);
}

void CSerpent::Steer(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  const CField& field = ctx.state.field;
  for (int ms = 0; ms < ctx.state.dt; ++ms) {
    boss.timerA = (boss.timerA + 1) % kWobbleCycle;
    boss.counterB = (boss.counterB + 1) % kWobbleCycle;
    // Two waves of different length bend the heading a little each millisecond, and the constant
    // -0.015 biases it to the left.
    boss.heading += 0.03f * std::cos(0.001f * static_cast<float>(boss.counterB)) - 0.015f +
                    0.06f * std::sin(0.01f * static_cast<float>(boss.timerA));
    const float h = boss.heading;
    const Feelers feel = FeelClaimed(field, boss.x, boss.y, h);
    // The turn back is tested first, and when it happens the feelers are ignored. Equal counts
    // leave the heading unchanged.
    if (!TurnBackIfClaimed(field, boss, h) && feel.left + feel.right > 0)
      boss.heading = h + 0.5f * static_cast<float>(feel.left - feel.right);
    TravelOneMs(boss, large_ ? 0.15f : 0.075f);
  }
}

void CSerpent::Shoot(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  boss.fireTimer -= ctx.state.dt;
  if (boss.fireTimer >= 0) return;
  // Adding keeps the overshoot, so the shots hold their 400 ms rhythm.
  boss.fireTimer += kShotApartMs;
  boss.green = boss.blue = 0.5f;
  const int shots = large_ ? 3 : 1;
  for (int k = 0; k < shots; ++k) {
    const int free = LowestFreeShot(ctx.state);
    if (free < 0) break;
    // The large serpent fires at -12.5, 0 and +12.5 degrees from its heading, the small one only
    // at -12.5.
    const float angle = large_ ? boss.heading + kSpread * static_cast<float>(k - 1) : boss.heading - kSpread;
    ShotAtAngle(ctx.state.bossShots[free], ShotType::Plain, boss, angle, kReach, kShotSpeed);
  }
  // Counts firings, not single shots, so three at once still count as one.
  if (++boss.burstCount > kSeriesShots - 1) {
    boss.fireTimer = kRestMs;
    boss.burstCount = 0;
  }
}

void CSerpent::Draw(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  const int oldest = large_ ? 150 : 90;
  const float segmentSide = large_ ? 64.0f : 48.0f;
  CSprite& segment = BossPicture(ctx.assets, kSegmentGroup, boss.frame);
  PaintBoss(segment, boss, 255);
  // Ten samples of 16 ms separate the segments, about 12 pixels for the small serpent and 24 for
  // the large. Drawing from the oldest lets each newer segment, and finally the head, lie on top.
  // The history must hold more than 150 entries.
  for (int entry = oldest; entry >= 0; entry -= 10)
    DrawBossSprite(segment, ctx.device, boss.historyX[entry], boss.historyY[entry], segmentSide,
                   boss.historyHeading[entry]);
  CSprite& head = BossPicture(ctx.assets, kHeadGroup, boss.frame);
  PaintBoss(head, boss, 255);
  DrawBossSprite(head, ctx.device, boss.x, boss.y, large_ ? 128.0f : 96.0f, boss.heading);
}
