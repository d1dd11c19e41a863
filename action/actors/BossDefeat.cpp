/*
 * Plays out the beaten boss's explosions and draws what is left of its body until the round is
 * cleared. CBoss::Beaten must first have set timerA to the opening delay and counterB to 0. Each
 * time timerA runs out, Update raises counterB and sets off one small explosion, until the count
 * passes the kind's limit and Finale ends the sequence. counterB also decides where some
 * explosions fall and how much of a serpent is still drawn.
 */
#include "action/actors/BossDefeat.h"

#include "action/ActionAudio.h"
#include "action/actors/BossRing.h"
#include "framework/Random.h"

namespace {

constexpr DefeatPace kCorePace = {50, 30, 14};
// The count may not exceed 15: SmallExplosion reads history entry 150 - 10 * counterB, which would
// be negative at 16.
constexpr DefeatPace kSerpentPace = {150, 15, 14};
constexpr DefeatPace kRingPace = {50, 49, 13};
constexpr int kSerpentSegments = 16;
constexpr float kFinale[5][2] = {{256, 256}, {192, 256}, {256, 192}, {64, 64}, {512, 512}};

bool IsCore(int kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 5; }
bool IsSerpent(int kind) { return kind == 1 || kind == 4; }

// Used for both the explosions and the drawing, so that the bursts land on the satellites. Each j
// turns the vector a further 36 degrees.
RingPoint FlatSatellite(int j) { return TurnRingVector(80, 0, -36.0f * static_cast<float>(j), false, 0, 0); }

}  // namespace

const DefeatPace* DefeatPaceOf(int kind) {
  if (IsCore(kind)) return &kCorePace;
  if (IsSerpent(kind)) return &kSerpentPace;
  if (kind == 6) return &kRingPace;
  return nullptr;
}

void CBossDefeat::Update(BossContext& ctx) {
  ActionState& state = ctx.state;
  BossRecord& boss = state.boss;
  const DefeatPace* pace = DefeatPaceOf(boss.kind);
  if (state.paused || pace == nullptr) return;
  boss.timerA -= state.dt;
  if (boss.timerA < 0) {
    ++boss.counterB;
    boss.timerA = pace->intervalMs;
    // With a count of 30, explosions 1 to 30 are small and the 31st expiry brings the finale.
    if (boss.counterB > pace->count) {
      Finale(ctx, *pace);
      // Returning here skips Draw, so the body is gone from the frame in which the large
      // explosions start.
      return;
    }
    SmallExplosion(ctx);
  }
  Draw(ctx);
}

void CBossDefeat::SmallExplosion(BossContext& ctx) {
  ActionState& state = ctx.state;
  const BossRecord& boss = state.boss;
  switch (boss.kind) {
    case 0:
    case 2:
    case 3: {
      const float x = boss.x + static_cast<float>(5 * (Random() % 32) - 80);
      const float y = boss.y + static_cast<float>(5 * (Random() % 32) - 80);
      const float side = static_cast<float>(24 * (Random() % 4));
      SpawnSpark(state, x, y, side, side);
      break;
    }
    case 5: {
      const int x = static_cast<int>(boss.x) + 5 * (Random() % 32 - 16);
      const int y = static_cast<int>(boss.y) + 5 * (Random() % 32 - 16);
      const float side = static_cast<float>(24 * (Random() % 4));
      SpawnSpark(state, static_cast<float>(x), static_cast<float>(y), side, side);
      break;
    }
    case 1:
    case 4: {
      // The explosions run from the tail to the head and grow: the first uses entry 140 with a
      // side of 8, the fifteenth entry 0, the newest position, with a side of 64.
      const int entry = 150 - 10 * boss.counterB;
      const float side = static_cast<float>(4 * (boss.counterB + 1));
      SpawnSpark(state, boss.historyX[entry], boss.historyY[entry], side, side);
      break;
    }
    default: {
      const RingPoint point = FlatSatellite(boss.counterB % kRingSatellites);
      SpawnSpark(state, boss.x + point.x, boss.y + point.y, 64, 64);
      break;
    }
  }
  if (boss.kind != 0 && boss.kind != 3) ctx.audio.PlayField(FieldSound::Hit);
}

void CBossDefeat::Finale(BossContext& ctx, const DefeatPace& pace) {
  ActionState& state = ctx.state;
  BossRecord& boss = state.boss;
  // Pausing also stops this sequence, as Update returns at once while paused, so the finale
  // happens only once.
  state.paused = true;
  boss.alive = 0;
  ctx.audio.PlaySe(pace.finaleSound, false);
  for (const auto& size : kFinale) SpawnSpark(state, boss.x, boss.y, size[0], size[1]);
  state.roundState = RoundState::ClearStart;
}

void CBossDefeat::Draw(BossContext& ctx) {
  BossRecord& boss = ctx.state.boss;
  if (IsCore(boss.kind)) {
    // The countdown runs at double speed, so a reload of 200 shows each picture for about 100 ms.
    boss.frameTimer -= 2 * ctx.state.dt;
    if (boss.frameTimer < 0) {
      boss.frame = boss.frame + 1 >= 4 ? 0 : boss.frame + 1;
      boss.frameTimer = 200;
    }
    CSprite& body = BossPicture(ctx.assets, boss.kind == 2 || boss.kind == 5 ? 1 : 0, boss.frame);
    body.Draw(ctx.device, boss.x - kBossSide / 2, boss.y - kBossSide / 2, kBossSide, kBossSide);
    return;
  }
  if (IsSerpent(boss.kind)) {
    CSprite& segment = BossPicture(ctx.assets, 3, boss.frame);
    PaintBoss(segment, boss, 255);
    // One segment fewer is drawn after each explosion: 16 at first, 15 after the first one, 1
    // after the fifteenth. Going from the highest k down draws the small tail first and lets the
    // larger segments near the head cover it.
    for (int k = kSerpentSegments - 1 - boss.counterB; k >= 0; --k) {
      const float side = static_cast<float>(64 - 2 * k);
      segment.Draw(ctx.device, boss.historyX[10 * k] - side / 2, boss.historyY[10 * k] - side / 2, side, side);
    }
    CSprite& head = BossPicture(ctx.assets, 2, boss.frame);
    PaintBoss(head, boss, 255);
    DrawBossSprite(head, ctx.device, boss.x, boss.y, kBossSide, boss.heading);
    return;
  }
  CSprite& body = BossPicture(ctx.assets, 4, boss.frame);
  PaintBoss(body, boss, 255);
  body.Draw(ctx.device, boss.x - kBossSide / 2, boss.y - kBossSide / 2, kBossSide, kBossSide);
  CSprite& satellite = BossPicture(ctx.assets, 3, boss.frame);
  PaintBoss(satellite, boss, 255);
  for (int j = 0; j < kRingSatellites; ++j) {
    const RingPoint point = FlatSatellite(j);
    satellite.Draw(ctx.device, boss.x + point.x - 16, boss.y + point.y - 16, 32, 32);
  }
}
