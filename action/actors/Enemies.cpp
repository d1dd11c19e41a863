/*
 * Runs each enemy through its life: movement by the rule of its kind, death on claimed ground, a
 * wait, then a fade in at a new place. Update is called per enemy and takes the dead path or the
 * live one; Step does the moving and the contact tests, once per unit of speed. An enemy stays
 * dead while it fades in, so it neither moves nor touches anything until UpdateDead clears the
 * flag. Positions are in cells, and drawing doubles them into pixels.
 */
#include "action/actors/Enemies.h"

#include "action/ActionAudio.h"
#include "action/actors/EnemyKinds.h"
#include "action/actors/Fuses.h"
#include "action/field/PlayerMoves.h"
#include "framework/Random.h"

// Indexed by kind, animRow and frame. A -1 ends the sequence and sends the frame back to 0, so the
// numbers after it are not reached from frame 0.
const int32_t EnemyAnimTable[kEnemyKindCount][2][10] = {
    {{0, 1, 2, 3, -1, 5, 6, 7, 8, 9}, {0, 1, 2, 3, -1, 5, 6, 7, 8, 9}},
    {{0, 1, 2, 3, 4, 5, 6, -1, 8, 9}, {0, 1, 2, 3, 4, 5, 6, -1, 8, 9}},
    {{0, 1, 2, 3, 4, -1, 6, 7, 8, 9}, {5, 6, 7, 8, 9, 8, 7, 6, 5, -1}},
    {{0, 1, 2, 3, 4, -1, 6, 7, 8, 9}, {5, 6, 7, 8, 9, -1, 6, 7, 8, 9}},
    {{0, 1, 2, 3, 4, -1, 6, 7, 8, 9}, {5, 6, 7, 8, 9, -1, 6, 7, 8, 9}},
    {{0, 1, 2, 3, 4, -1, 6, 7, 8, 9}, {0, 1, 2, 3, 4, -1, 6, 7, 8, 9}},
    {{0, 1, 2, 3, 4, -1, 6, 7, 8, 9}, {0, 1, 2, 3, 4, -1, 6, 7, 8, 9}},
    {{0, 1, 2, 3, 4, 5, 6, 7, -1, 9}, {7, 6, 5, 4, 3, 2, 1, 0, -1, 9}},
};

namespace {

using StepRule = void (*)(ActionState&, EnemyRecord&);
// The position in this list is the enemy's kind, so the order must match the rows of
// EnemyAnimTable and the cases in Respawn.
constexpr StepRule kRules[kEnemyKindCount] = {
    StepDiagonalBouncer,   StepChaser,           StepLineHunter,
    StepVerticalPatroller, StepHorizontalPatroller, StepClockwiseCrawler,
    StepCounterClockwiseCrawler, StepOrbiter,
};

constexpr int kPlayerReach = 6;
constexpr int kEnemyReach = 3;
constexpr int kContactCooldownMs = 500;
constexpr int kFrameMs = 50;
constexpr int kLastFrame = 8;
constexpr int kBlendAlpha = 0;
constexpr int kBlendAdd = 2;
constexpr float kEnemySize = 32;

struct LiveLimitRow {
  int belowBlocks;
  int limit;
};
// The first row whose bound lies above the block count wins, so the bounds must rise: 459 blocks
// allow 2 live enemies, 460 allow 3, and 1072 or more fall through to 10.
constexpr LiveLimitRow kLiveLimits[] = {{460, 2}, {613, 3}, {766, 4}, {1072, 6}};
constexpr int kLiveLimitOpenField = 10;

bool Frozen(const ActionState& state) { return state.enemiesFrozen || state.freezeItem; }

bool FacesItsWay(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 5 || kind == 6; }

int PlusOrMinusOne() { return Random() % 2 == 1 ? -1 : 1; }

}  // namespace

// Enemies that are fading in still have dead set and are not counted.
int CEnemies::CountLive(const ActionState& state) {
  int live = 0;
  for (int i = 0; i < state.enemyCount; ++i) live += state.enemies[i].dead == 0 ? 1 : 0;
  return live;
}

int CEnemies::LiveLimit(int unclaimedBlocks) {
  for (const LiveLimitRow& row : kLiveLimits)
    if (unclaimedBlocks < row.belowBlocks) return row.limit;
  return kLiveLimitOpenField;
}

int CEnemies::FacingAngle(const EnemyRecord& enemy) {
  static constexpr int kAngles[3][3] = {{-45, 0, 45}, {-90, 0, 90}, {225, 180, 135}};  // [dy + 1][dx + 1]
  // Keeps the lookup inside the table, since dy is not always a direction: for kind 7 it is a
  // radius.
  if (enemy.dx < -1 || enemy.dx > 1 || enemy.dy < -1 || enemy.dy > 1) return 0;
  return kAngles[enemy.dy + 1][enemy.dx + 1];
}

// Draws random cells from the middle of the field, x 100 to 299 and y 75 to 224, until one is
// free. Success only starts the fade; if every try fails the record keeps its old place and the
// caller may try again.
bool CEnemies::Respawn(ActionState& state, EnemyRecord& enemy) {
  for (int tries = 0; tries < kRespawnTries; ++tries) {
    const int x = Random() % 200 + 100;
    const int y = Random() % 150 + 75;
    if (state.field.Get(x, y) != kCellFree) continue;
    enemy.x = x;
    enemy.y = y;
    enemy.fading = 1;
    enemy.x0 = x;
    enemy.y0 = y;
    enemy.angle = 0;
    enemy.fadeTimer = kFadeInMs;
    switch (enemy.kind) {
      case 0:
        enemy.dx = PlusOrMinusOne();
        enemy.dy = PlusOrMinusOne();
        break;
      case 3:
        enemy.dx = 0;
        enemy.dy = PlusOrMinusOne();
        break;
      case 4:
        enemy.dy = 0;
        enemy.dx = PlusOrMinusOne();
        break;
      case 5:
      case 6:
        enemy.dx = PlusOrMinusOne();
        enemy.dy = 0;
        break;
      case 7:
        // dy stays: it is the orbit's radius.
        enemy.dx = PlusOrMinusOne();
        enemy.y = enemy.y0 + enemy.dy;
        enemy.angle = 10 * (Random() % 36);
        break;
      default: break;
    }
    return true;
  }
  return false;
}

void CEnemies::Update(ActionState& state, int index, platform::Device* device) {
  if (state.paused) return;
  EnemyRecord& enemy = state.enemies[index];
  if (enemy.dead) {
    UpdateDead(state, enemy, device);
    return;
  }
  const bool frozen = Frozen(state);
  if (!frozen) {
    // Runs down once per frame, outside the step loop, so a faster enemy doesn't recover sooner
    // here.
    if (enemy.contactCooldown > 0) enemy.contactCooldown -= state.dt;
    const int steps = enemy.speed;
    for (int s = 0; s < steps; ++s) Step(state, enemy);
  }
  enemy.frameTimer -= state.dt;
  if (enemy.frameTimer < 0) {
    ++enemy.frame;
    // The wrap must come before the lookup: it keeps frame + 1 at 9 or less, the last column of
    // the table.
    if (enemy.frame > kLastFrame) enemy.frame = 0;
    if (EnemyAnimTable[enemy.kind & 7][enemy.animRow & 1][enemy.frame + 1] < 0) enemy.frame = 0;
    enemy.frameTimer = kFrameMs;
  }
  // A frozen enemy is drawn upright, whatever its direction.
  const int angle = !frozen && FacesItsWay(enemy.kind) ? FacingAngle(enemy) : 0;
  Draw(device, enemy, EnemyAnimTable[enemy.kind & 7][enemy.animRow & 1][enemy.frame], static_cast<float>(angle));
}

void CEnemies::Step(ActionState& state, EnemyRecord& enemy) {
  if (enemy.kind >= 0 && enemy.kind < kEnemyKindCount) kRules[enemy.kind](state, enemy);
  const CPlayer& p = state.player;
  // Two boxes of 6 and 3 cells overlap when the centres are less than 9 cells apart on both axes.
  // It counts only while the player is drawing and no claim is running.
  if (p.drawing && !state.claiming && enemy.x - kEnemyReach < p.x + kPlayerReach &&
      p.x - kPlayerReach < enemy.x + kEnemyReach && enemy.y - kEnemyReach < p.y + kPlayerReach &&
      p.y - kPlayerReach < enemy.y + kEnemyReach)
    moves_.StartDeath(state);
  const uint8_t cell = state.field.Get(enemy.x, enemy.y);
  if (cell == kCellClaimed) {
    // The rest of the frame's steps still run; only the next frame sees it dead.
    enemy.dead = 1;
    audio_.PlayField(FieldSound::Hit);
    enemy.respawnTimer = kRespawnMs;
  } else if (cell == kCellLine && p.drawing == 1 && enemy.contactCooldown < 1) {
    // The cooldown stops the remaining steps, and the frames of the next 500 ms, from lighting the
    // line again.
    LaunchFusePair(state, enemy.x, enemy.y);
    enemy.contactCooldown = kContactCooldownMs;
    if (enemy.kind == 2) enemy.mode = 2;
  }
}

void CEnemies::UpdateDead(ActionState& state, EnemyRecord& enemy, platform::Device* device) {
  // The fade and the respawn wait both stand still during a freeze and from the intro stage on.
  if (Frozen(state) || static_cast<int32_t>(state.roundState) >= static_cast<int32_t>(RoundState::IntroStage))
    return;
  if (enemy.fading) {
    enemy.fadeTimer -= state.dt;
    if (enemy.fadeTimer < 0) {
      // The enemy comes alive here but is still drawn by the fade this time; movement starts with
      // the next Update.
      enemy.dead = 0;
      enemy.fading = 0;
    }
    CSprite& sprite = assets_.enemies[10 * (enemy.kind & 7) + EnemyAnimTable[enemy.kind & 7][0][0]];
    sprite.SetBlendMode(kBlendAdd);
    // Opacity rises as the timer falls: 1000 ms left gives 156.
    sprite.SetAlpha(256 - enemy.fadeTimer / 10);
    sprite.Draw(device, static_cast<float>(2 * enemy.x - 16), static_cast<float>(2 * enemy.y - 16), kEnemySize,
                kEnemySize);
    return;
  }
  enemy.respawnTimer -= state.dt;
  if (enemy.respawnTimer >= 0) return;
  // Held at -1, the timer drops below zero again on the next frame, so a respawn refused by the
  // limit or by failed tries is attempted anew each frame.
  enemy.respawnTimer = -1;
  if (CountLive(state) < LiveLimit(state.unclaimedBlocks)) Respawn(state, enemy);
}

void CEnemies::Draw(platform::Device* device, const EnemyRecord& enemy, int picture, float angle) {
  CSprite& sprite = assets_.enemies[10 * (enemy.kind & 7) + picture];
  sprite.SetBlendMode(kBlendAlpha);
  sprite.SetAlpha(255);
  // The 16 pixels taken off centre the 32 pixel picture on the cell: cell 100 is drawn from 184 to
  // 216.
  sprite.DrawRotated(device, static_cast<float>(2 * enemy.x - 16), static_cast<float>(2 * enemy.y - 16), kEnemySize,
                     kEnemySize, angle);
}

// Kills every live enemy at once with a spark at its place, and skips the dead, including those
// fading in. respawnTimer is left as it was.
void ExplodeLiveEnemies(ActionState& state) {
  for (int i = 0; i < state.enemyCount; ++i) {
    EnemyRecord& enemy = state.enemies[i];
    if (enemy.dead) continue;
    SpawnSpark(state, static_cast<float>(2 * enemy.x), static_cast<float>(2 * enemy.y), 64, 64);
    enemy.dead = 1;
  }
}
