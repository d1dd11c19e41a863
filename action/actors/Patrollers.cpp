/*
 * Moves two kinds of enemy to and fro on one axis; each turns before stepping when a border cell
 * is ahead.
 */
#include "action/actors/EnemyKinds.h"

void StepVerticalPatroller(ActionState& state, EnemyRecord& enemy) {
  if (enemy.dy == 1) {
    if (IsWall(state, enemy.x, enemy.y + 1)) enemy.dy = -1;
  } else if (IsWall(state, enemy.x, enemy.y - 1)) {
    enemy.dy = 1;
  }
  enemy.y += enemy.dy;
  // Set after the turn, so the picture row matches the move just made.
  enemy.animRow = enemy.dy >= 0 ? 1 : 0;
}

void StepHorizontalPatroller(ActionState& state, EnemyRecord& enemy) {
  if (enemy.dx == 1) {
    if (IsWall(state, enemy.x + 1, enemy.y)) enemy.dx = -1;
  } else if (enemy.dx == -1) {
    if (IsWall(state, enemy.x - 1, enemy.y)) enemy.dx = 1;
  }
  enemy.x += enemy.dx;
  enemy.animRow = enemy.dx >= 0 ? 1 : 0;
}
