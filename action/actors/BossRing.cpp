/*
 * Flies a boss core and places ten satellites round it on a clock of 7200 ms phases. A running
 * warp takes the whole frame; otherwise steering, contact, bursts and the warning run only while
 * the boss is not frozen, whereas the phase clock, the satellites and the drawing go on
 * regardless. auxC is the time within the phase and phase selects the tumbling or the flat ring;
 * Burst, PlaceSatellites and Draw all read both, so the clock must advance before the satellites
 * are placed and drawn.
 */
#include "action/actors/BossRing.h"

#include <cmath>

#include "action/actors/BossRoaming.h"

namespace {

constexpr int kBodyGroup = 4;
constexpr int kSatelliteGroup = 3;
constexpr int kPictures = 7;
constexpr int kPictureMs = 100;
constexpr int kWarpPictures = 4;
constexpr int kWarpMs = 200;
constexpr float kSpeed = 0.05f;
constexpr float kTieTurn = 18.0f;
constexpr int kBurstApartMs = 800;
constexpr int kBurstsPerSeries = 3;
constexpr int kFlatPhase = 3;
constexpr float kRadius = 80.0f;
constexpr float kSatelliteSide = 32.0f;
constexpr float kApart = -36.0f;  // degrees between satellites

// The tumbling ring's three turns at t ms into the phase.
float RingZ(int j, int t) { return kApart * static_cast<float>(j) + static_cast<float>(t / 10); }
// Over a 7200 ms phase the z and x turns both cover 720 degrees and the y swing completes one full
// sine, so all three are back at their start when auxC wraps and the ring doesn't jump between
// tumbling phases.
float RingX(int t) { return 0.1f * static_cast<float>(t); }
float RingY(int t) { return 25.0f * SinDeg(0.05f * static_cast<float>(t)); }

}  // namespace

// Without tumbling only x and y change: radius 80 and zDegrees 90 give (-80, 0), and depth keeps
// the z passed in.
RingPoint TurnRingVector(float radius, float z, float zDegrees, bool tumbling, float xDegrees, float yDegrees) {
  const float sz = SinDeg(zDegrees), cz = CosDeg(zDegrees);
  float x = -radius * sz;
  float y = radius * cz;
  if (tumbling) {
    const float sx = SinDeg(xDegrees), cx = CosDeg(xDegrees);
    // y1 and z1 are both computed from the old y and z, so neither may be stored before the other
    // is known.
    const float y1 = y * cx - z * sx;
    const float z1 = y * sx + z * cx;
    y = y1;
    z = z1;
    const float sy = SinDeg(yDegrees), cy = CosDeg(yDegrees);
    const float x2 = x * cy + z * sy;
    const float z2 = -x * sy + z * cy;
    x = x2;
    z = z2;
  }
  return {x, y, z};
}

void CRingBoss::Update(BossContext& ctx) {
  ActionState& state = ctx.state;
  BossRecord& boss = state.boss;
  if (BossWarp(ctx, kBodyGroup, kBossSide, kWarpPictures, kWarpMs)) return;
  if (!BossFrozen(state)) {
    Steer(ctx);
    AdvanceBossPicture(boss, state.dt, kPictures, kPictureMs);
    boss.red = 1;
    BossContact(ctx);
    boss.fireTimer -= state.dt;
    if (boss.fireTimer < 0) {
      boss.fireTimer += kBurstApartMs;
      // Lowering green and blue against full red tints the boss; BossWarning fades it back once
      // the series is over.
      boss.green = boss.blue = 0.5f;
      Burst(ctx);
      ++boss.burstCount;
      // A series ends after its third burst, or after a single one in the flat phase. The long
      // wait replaces the timer instead of adding to it, and a burstCount of 0 lets BossWarning
      // announce the next series.
      if (boss.burstCount > kBurstsPerSeries - 1 || boss.phase > kFlatPhase - 1) {
        boss.fireTimer = kRingPhaseMs;
        boss.burstCount = 0;
      }
    }
    BossWarning(ctx);
    PushBossHistory(boss);
  }
  boss.auxC += state.dt;
  if (boss.auxC > kRingPhaseMs) {
    boss.auxC %= kRingPhaseMs;
    ++boss.phase;
  }
  PlaceSatellites(ctx);
  // Phase 4 lasts only through PlaceSatellites, which still treats it as flat; Draw already sees
  // phase 0.
  if (boss.phase > kFlatPhase) boss.phase = 0;
  Draw(ctx);
}

void CRingBoss::Steer(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  const CField& field = ctx.state.field;
  // Steering in single milliseconds keeps the path independent of the frame length.
  for (int ms = 0; ms < ctx.state.dt; ++ms) {
    const float h = boss.heading;
    satelliteAngle_ = h + 20.0f;
    const Feelers feel = FeelClaimed(field, boss.x, boss.y, h);
    if (!TurnBackIfClaimed(field, boss, h)) {
      // Equal counts would cancel out and send the core straight into the ground ahead, hence the
      // fixed turn. Otherwise it turns from the fuller side: 10 left and 4 right add 3 degrees.
      if (feel.left == feel.right && feel.left > 0)
        boss.heading = h + kTieTurn;
      else if (feel.left + feel.right > 0)
        boss.heading = h + 0.5f * static_cast<float>(feel.left - feel.right);
    }
    TravelOneMs(boss, kSpeed);
  }
}

void CRingBoss::Burst(BossContext& ctx) {
  const BossRecord& boss = ctx.state.boss;
  const int t = boss.auxC;
  const bool flat = boss.phase == kFlatPhase;
  for (int k = 0; k < kRingSatellites; ++k) {
    const int free = LowestFreeShot(ctx.state);
    // With no free record the rest of the burst is dropped.
    if (free < 0) return;
    const float z = RingZ(k, t);
    // While tumbling, these are the same angles PlaceSatellites uses, so a change to one needs the
    // other.
    const RingPoint start = TurnRingVector(kRadius, 0, z, !flat, RingX(t), RingY(t));
    BossShot& shot = ctx.state.bossShots[free];
    const float x = boss.x + start.x, y = boss.y + start.y;
    // The start lies along (-sin z, cos z), so the flat ring's velocity points back at the core
    // and the other one away from it.
    if (flat)
      LaunchTrailedShot(shot, x, y, 10.0f * SinDeg(z), -10.0f * CosDeg(z));
    else
      LaunchPlainShot(shot, x, y, -5.0f * SinDeg(z), 5.0f * CosDeg(z));
  }
}

void CRingBoss::PlaceSatellites(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  const int t = boss.auxC;
  const float dt = static_cast<float>(ctx.state.dt);
  for (int j = 0; j < kRingSatellites; ++j) {
    if (boss.phase < kFlatPhase) {
      boss.spin = 1;
      satellites_[j] = TurnRingVector(kRadius, 0, RingZ(j, t), true, RingX(t), RingY(t));
    } else {
      boss.spin += 0.01f * dt;
      if (boss.spin > 2) boss.spin = 2;
      // The radius swings between 64 and 96, four times a phase.
      const float radius = kRadius + 16.0f * SinDeg(0.2f * static_cast<float>(t));
      // The z of 1 passes through unturned as a positive depth, so Draw puts the whole flat ring
      // in front of the body.
      satellites_[j] = TurnRingVector(radius, 1, kApart * static_cast<float>(j) - boss.spin * static_cast<float>(t),
                                      false, 0, 0);
    }
  }
}

void CRingBoss::Draw(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  const bool flat = boss.phase == kFlatPhase;
  const float angle = flat ? 16.0f * SinDeg(0.2f * static_cast<float>(boss.auxC)) : satelliteAngle_;
  CSprite& satellite = BossPicture(ctx.assets, kSatelliteGroup, boss.frame);
  const auto drawSatellites = [&](bool front) {
    PaintBoss(satellite, boss, 255);
    for (const RingPoint& point : satellites_)
      if ((point.depth > 0) == front)
        DrawBossSprite(satellite, ctx.device, boss.x + point.x, boss.y + point.y, kSatelliteSide, angle);
  };
  // Satellites at depth 0 or less go first so that the body covers them; the others follow on top.
  drawSatellites(false);
  CSprite& body = BossPicture(ctx.assets, kBodyGroup, boss.frame);
  PaintBoss(body, boss, 255);
  DrawBossSprite(body, ctx.device, boss.x, boss.y, kBossSide, 0);
  drawSatellites(true);
}
