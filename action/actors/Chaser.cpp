/*
 * Moves a chaser one cell per step towards the player and alternates between chasing and resting
 * on modeTimer.
 */
#include "action/actors/EnemyKinds.h"
#include "framework/Random.h"

namespace {

constexpr int kChaseSliceMs = 300;
constexpr int kChaseSlices = 5;
constexpr int kRestMs = 1000;

// On equal coordinates the old direction is kept, so the chaser runs on past the player's row or
// column.
int Toward(int from, int to, int keep) { return to < from ? -1 : to > from ? 1 : keep; }

}  // namespace

void StepChaser(ActionState& state, EnemyRecord& enemy) {
  if (enemy.mode == 1) {
    enemy.animRow = 1;
    enemy.dx = Toward(enemy.x, state.player.x, enemy.dx);
    enemy.dy = Toward(enemy.y, state.player.y, enemy.dy);
    if (enemy.contactCooldown < 1) {
      BumpOthers(state, enemy);
      enemy.contactCooldown -= state.dt;
    }
    const int x = enemy.x;
    if (IsWall(state, x + enemy.dx, enemy.y))
      enemy.dx = 0;
    else
      enemy.x = x + enemy.dx;
    // Tested in the old column x, even if the horizontal move has just succeeded.
    if (IsWall(state, x, enemy.y + enemy.dy))
      enemy.dy = 0;
    else
      enemy.y += enemy.dy;
  } else {
    enemy.animRow = 0;
  }
  // Counted per step, so a faster chaser also changes its mind sooner.
  enemy.modeTimer -= state.dt;
  if (enemy.modeTimer >= 1) return;
  if (enemy.mode == 0) {
    enemy.mode = 1;
    // Gives 0 to 1200 ms in steps of 300; a draw of 0 allows a single chasing step before the next
    // rest.
    enemy.modeTimer = kChaseSliceMs * (Random() % kChaseSlices);
  } else {
    enemy.mode = 0;
    enemy.modeTimer = kRestMs;
  }
}
