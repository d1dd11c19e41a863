/*
 * Circles an enemy round (x0, y0), with dy as the radius and dx as the degrees turned in a step.
 */
#include <cmath>
#include <cstdint>

#include "action/actors/EnemyKinds.h"

namespace {

constexpr double kRadiansPerDegree = 0.0174533;

}  // namespace

void StepOrbiter(ActionState& state, EnemyRecord& enemy) {
  const double a = enemy.angle * kRadiansPerDegree;
  const double r = enemy.dy;
  // In 64 bits, so that a radius reaching far off the grid only finds cells that are not free.
  const int64_t x = enemy.x0 - static_cast<int64_t>(std::trunc(r * std::sin(a)));
  const int64_t y = enemy.y0 + static_cast<int64_t>(std::trunc(r * std::cos(a)));
  // Coordinates are clamped to just off the grid before narrowing, since a huge value could wrap
  // onto it.
  const bool free = CField::OnGrid(static_cast<int>(x < -1 ? -1 : x > kFieldWidth ? kFieldWidth : x),
                                   static_cast<int>(y < -1 ? -1 : y > kFieldHeight ? kFieldHeight : y)) &&
                    state.field.Get(static_cast<int>(x), static_cast<int>(y)) == kCellFree;
  if (free) {
    enemy.x = static_cast<int32_t>(x);
    enemy.y = static_cast<int32_t>(y);
  } else {
    // The enemy holds its place and turns back: angle 90 with dx 5 goes to 85.
    enemy.dx = -enemy.dx;
  }
  enemy.angle += enemy.dx;
  enemy.angle %= 360;
  if (enemy.angle < 0) enemy.angle += 360;
}
