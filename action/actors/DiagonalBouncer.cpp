#include "action/actors/EnemyKinds.h"

void StepDiagonalBouncer(ActionState& state, EnemyRecord& enemy) {
  const int x = enemy.x;
  const int y = enemy.y;
  // A reversal costs that axis its move; the vertical test stays in the step's first column.
  if (enemy.dx == 1 || enemy.dx == -1) {
    if (IsWall(state, x + enemy.dx, y))
      enemy.dx = -enemy.dx;
    else
      enemy.x = x + enemy.dx;
  }
  if (enemy.dy == 1 || enemy.dy == -1) {
    if (IsWall(state, x, y + enemy.dy))
      enemy.dy = -enemy.dy;
    else
      enemy.y = y + enemy.dy;
  }
  enemy.animRow = 1;
}
