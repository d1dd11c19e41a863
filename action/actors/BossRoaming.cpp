/*
 * Steers and paints bosses that roam the free ground. Callers measure the ground with the feelers,
 * choose a heading and then travel, once per millisecond. The position history serves both as the
 * way back out of claimed ground and as a record of the path, so it must be filled before
 * TurnBackIfClaimed relies on it.
 */
#include "action/actors/BossRoaming.h"

#include <cmath>

#include "action/ActionAudio.h"

namespace {

constexpr int kFeelerLength = 128;  // pixels
constexpr float kFeelerAngle = 20.0f;
constexpr int kWarningMs = 1000;
constexpr float kWarningPulse = 0.0349066f;
constexpr float kFadeBack = 0.001f;  // per ms

int Count(const CField& field, float x, float y, float degrees) {
  const float s = SinDeg(degrees), c = CosDeg(degrees);
  int count = 0;
  for (int d = kFeelerLength; d >= 0; d -= 2) {
    const int cx = static_cast<int>(x + static_cast<float>(d) * s) / 2;
    const int cy = static_cast<int>(y - static_cast<float>(d) * c) / 2;
    // Pixels are halved into cells, and samples outside these bounds are neither read nor counted.
    if (cx >= 1 && cx <= 399 && cy >= 1 && cy <= 299 && field.Get(cx, cy) == kCellClaimed) ++count;
  }
  return count;
}

}  // namespace

Feelers FeelClaimed(const CField& field, float x, float y, float heading) {
  return {Count(field, x, y, heading - kFeelerAngle), Count(field, x, y, heading + kFeelerAngle)};
}

void TravelOneMs(BossRecord& boss, float speed) {
  if (boss.heading > 360) boss.heading = std::fmod(boss.heading, 360.0f);
  // Adding 360 once is enough for the steering callers, whose leftward turn is at most 32.5
  // degrees a millisecond, half of 65 samples.
  if (boss.heading < 0) boss.heading += 360;
  boss.dirX = SinDeg(boss.heading);
  boss.dirY = -CosDeg(boss.heading);
  boss.x += speed * boss.dirX;
  boss.y += speed * boss.dirY;
}

bool TurnBackIfClaimed(const CField& field, BossRecord& boss, float heading) {
  if (field.Get(static_cast<int>(boss.x) / 2, static_cast<int>(boss.y) / 2) != kCellClaimed) return false;
  // A true result tells the caller to leave the heading alone, as a feeler turn would overwrite
  // the reversal.
  boss.heading = heading + 180;
  boss.x = boss.historyX[1];
  boss.y = boss.historyY[1];
  return true;
}

void PushBossHistory(BossRecord& boss) {
  // Runs from the oldest entry down so that each value is copied before it is overwritten.
  for (int i = kBossHistory - 1; i > 0; --i) {
    boss.historyX[i] = boss.historyX[i - 1];
    boss.historyY[i] = boss.historyY[i - 1];
    boss.historyHeading[i] = boss.historyHeading[i - 1];
  }
  boss.historyX[0] = boss.x;
  boss.historyY[0] = boss.y;
  boss.historyHeading[0] = boss.heading;
}

void ResetBossHistory(BossRecord& boss) {
  for (int i = 0; i < kBossHistory; ++i) {
    boss.historyX[i] = boss.x;
    boss.historyY[i] = boss.y;
    boss.historyHeading[i] = boss.heading;
  }
}

void BossWarning(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  if (boss.fireTimer < kWarningMs && boss.burstCount == 0) {
    if (!ctx.audio.IsSePlaying(kWarningSound)) ctx.audio.PlaySe(kWarningSound, false);
    // Swings between 0.5 and 1, about once every 180 ms.
    boss.green = boss.blue = 0.75f + 0.25f * std::sin(static_cast<float>(boss.fireTimer) * kWarningPulse);
  }
  // Between the shots of a series neither branch runs, so the tint of the last shot stays;
  // afterwards 0.5 takes 500 ms to return to 1.
  if (boss.burstCount == 0 && boss.fireTimer > kWarningMs) {
    boss.green += kFadeBack * static_cast<float>(ctx.state.dt);
    boss.blue += kFadeBack * static_cast<float>(ctx.state.dt);
  }
  if (boss.green > 1) boss.green = 1;
  if (boss.blue > 1) boss.blue = 1;
}
