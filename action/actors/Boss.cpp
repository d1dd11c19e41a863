/*
 * Sets up the stage's boss and drives it once a frame, its strength deciding between its kind's
 * behaviour and its defeat. Setup comes first, as it picks the kind and starts the timers. Above
 * the round's threshold Update runs the kind and then the shots; once DamageBoss has brought the
 * strength down, Beaten clears alive and the defeat sequence starts in that same frame. All of
 * this works on the one BossRecord in the state.
 */
#include "action/actors/Boss.h"

#include "action/ActionAudio.h"
#include "framework/Random.h"

namespace {

constexpr int kFirstStepMs = 4500;
constexpr int kFirstShotMs = 5000;
constexpr int kTrailedLifeMs = 3000;
constexpr int kDefeatFirstMs = 500;

bool RoundLost(RoundState state) {
  return state == RoundState::GameOver || state == RoundState::GameOverWait || state == RoundState::TimeUp ||
         state == RoundState::TimeUpLetters;
}

}  // namespace

// Round 1 gives 24480, round 2 gives 12240 and round 3 gives 0, so only in round 3 must the
// strength run out completely.
int32_t BossThreshold(int round) { return (3 - round) * kBossRoundShare; }

bool DamageBoss(ActionState& state, int32_t amount) {
  BossRecord& boss = state.boss;
  if (!boss.alive || RoundLost(state.roundState)) return false;
  boss.hp = amount >= boss.hp ? 0 : boss.hp - amount;
  return true;
}

CBossKind* CBoss::Kind(int kind) {
  switch (kind) {
    case 0: return &spiral_;
    case 1: return &serpent_;
    case 2: return &crossVolley_;
    case 3: return &fineSpiral_;
    case 4: return &largeSerpent_;
    case 5: return &roundVolley_;
    case 6: return &ring_;
    default: return nullptr;
  }
}

void CBoss::Setup(ActionState& state, int kind) {
  BossRecord& boss = state.boss;
  boss.alive = 1;
  boss.x = static_cast<float>(10 * (Random() % 40) + 200);
  boss.y = static_cast<float>(10 * (Random() % 30) + 100);
  boss.maxHp = kBossMaxHp;
  // Without a refill the strength is left as it was, so damage done earlier still counts.
  if (state.bossRefill) {
    boss.hp = kBossMaxHp;
    boss.shownHp = kBossMaxHp;
  }
  boss.moveDir = Random() % 4;
  boss.kind = kind;
  boss.heading = boss.dirX = boss.dirY = 0;
  if (kind == 1 || kind == 4) {
    boss.heading = static_cast<float>(10 * (Random() % 36));
    boss.dirX = SinDeg(boss.heading);
    boss.dirY = -CosDeg(boss.heading);
  }
  // The whole history starts at the spawn point, so a body drawn from past positions shows none of
  // an earlier boss's.
  for (int i = 0; i < kBossHistory; ++i) {
    boss.historyX[i] = boss.x;
    boss.historyY[i] = boss.y;
  }
  boss.timerA = kFirstStepMs;
  boss.counterB = 0;
  boss.auxC = 0;
  boss.fireTimer = kFirstShotMs;
  boss.burstCount = 0;
  boss.warping = 0;
  boss.warpTimer = 0;
  boss.frame = 0;
  boss.frameTimer = 0;
  for (BossShot& shot : state.bossShots) {
    shot.active = 0;
    shot.life = kTrailedLifeMs;
    shot.type = ShotType::Plain;
  }
  boss.red = boss.green = boss.blue = 1;
}

void CBoss::Update(ActionState& state, platform::Device* device) {
  BossRecord& boss = state.boss;
  BossContext ctx{state, assets_, audio_, device, startDeath_};
  if (boss.hp > BossThreshold(state.stageInfo.round)) {
    if (!boss.alive) return;
    if (CBossKind* kind = Kind(boss.kind)) kind->Update(ctx);
    shots_.Update(ctx);
    return;
  }
  // Beaten clears alive, so it runs once; in a round already lost no defeat begins.
  if (boss.alive && state.roundState != RoundState::ClearStart && !RoundLost(state.roundState)) Beaten(state);
  if (!boss.alive) defeat_.Update(ctx);
}

void CBoss::Beaten(ActionState& state) {
  BossRecord& boss = state.boss;
  // The defeat reuses the timetable's fields: timerA now runs to the next explosion and counterB
  // counts them, so it must restart at 0.
  boss.timerA = kDefeatFirstMs;
  boss.counterB = 0;
  boss.alive = 0;
  audio_.PlaySe(kBossBeatenSound, false);
  audio_.PlaySe(kBossBeatenSecondSound, false);
  state.inputLock = true;
  for (int i = 0; i < state.enemyCount; ++i) {
    EnemyRecord& enemy = state.enemies[i];
    if (enemy.dead) continue;
    // Enemies are placed in cells and sparks in pixels, two pixels to a cell.
    SpawnSpark(state, static_cast<float>(2 * enemy.x), static_cast<float>(2 * enemy.y), 64, 64);
    enemy.dead = 1;
  }
}
