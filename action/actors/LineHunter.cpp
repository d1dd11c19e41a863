/*
 * Sends an enemy along its row or column towards the line while the player is drawing, and lets it
 * rest otherwise. Mode 0 is rest, mode 1 gains speed, and a wall hit switches to mode 2, which
 * loses it until the player stops drawing.
 */
#include "action/actors/EnemyKinds.h"

namespace {

constexpr int kSpeedChangeMs = 1000;
constexpr int kTopSpeed = 4;

bool LineInColumn(const ActionState& state, int x, int fromY, int toY) {
  for (int y = fromY; y <= toY; ++y)
    if (state.field.Get(x, y) == kCellLine) return true;
  return false;
}

bool LineInRow(const ActionState& state, int y, int fromX, int toX) {
  for (int x = fromX; x <= toX; ++x)
    if (state.field.Get(x, y) == kCellLine) return true;
  return false;
}

}  // namespace

void StepLineHunter(ActionState& state, EnemyRecord& enemy) {
  if (!state.player.drawing) {
    enemy.mode = 0;
    enemy.speed = 1;
    enemy.animRow = 0;
    return;
  }
  // Clearing the old course makes the search below run at the start of a hunt; later steps keep
  // the course found.
  if (enemy.mode == 0) {
    enemy.mode = 1;
    enemy.modeTimer = kSpeedChangeMs;
    enemy.dx = 0;
    enemy.dy = 0;
    enemy.speed = 1;
  }
  if (enemy.dx == 0 && enemy.dy == 0) {
    // A later finding overrides an earlier one: line both above and below sends it down.
    if (LineInColumn(state, enemy.x, 1, enemy.y)) enemy.dy = -1;
    if (LineInColumn(state, enemy.x, enemy.y, kFieldHeight - 1)) enemy.dy = 1;
    // Rows are searched apart from columns, so line found in both gives a diagonal course.
    if (LineInRow(state, enemy.y, 1, enemy.x)) enemy.dx = -1;
    if (LineInRow(state, enemy.y, enemy.x, kFieldWidth - 1)) enemy.dx = 1;
  } else {
    enemy.animRow = 1;
  }
  enemy.modeTimer -= state.dt;
  if (enemy.modeTimer < 1) {
    enemy.modeTimer = kSpeedChangeMs;
    if (enemy.mode == 1 && enemy.speed < kTopSpeed) ++enemy.speed;
    if (enemy.mode == 2 && enemy.speed > 1) --enemy.speed;
  }
  if (enemy.contactCooldown < 1) {
    BumpOthers(state, enemy);
    enemy.contactCooldown -= state.dt;
  }
  // The starting x is kept so that the vertical test uses the column the step began in, even after
  // a sideways move.
  const int x = enemy.x;
  if (IsWall(state, x + enemy.dx, enemy.y)) {
    enemy.dx = -enemy.dx;
    enemy.mode = 2;
  } else {
    enemy.x = x + enemy.dx;
  }
  if (IsWall(state, x, enemy.y + enemy.dy)) {
    enemy.dy = -enemy.dy;
    enemy.mode = 2;
  } else {
    enemy.y += enemy.dy;
  }
}
