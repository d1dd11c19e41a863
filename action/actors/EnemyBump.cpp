/*
 * Reverses an enemy once however many records its box overlaps, and puts the contact cooldown on
 * each of those.
 */
#include "action/actors/EnemyKinds.h"

namespace {

constexpr int kBumpReach = 4;
constexpr int kContactCooldownMs = 500;

}  // namespace

void BumpOthers(ActionState& state, EnemyRecord& enemy) {
  bool bumped = false;
  for (int i = 0; i < state.enemyCount; ++i) {
    EnemyRecord& other = state.enemies[i];
    if (&other == &enemy) continue;
    // Strict tests: centres 7 cells apart overlap, 8 apart do not.
    const bool overlap = enemy.x - kBumpReach < other.x + kBumpReach && other.x - kBumpReach < enemy.x + kBumpReach &&
                         enemy.y - kBumpReach < other.y + kBumpReach && other.y - kBumpReach < enemy.y + kBumpReach;
    if (!overlap) continue;
    other.contactCooldown = kContactCooldownMs;
    bumped = true;
  }
  if (bumped) {
    enemy.dx = -enemy.dx;
    enemy.dy = -enemy.dy;
  }
}
