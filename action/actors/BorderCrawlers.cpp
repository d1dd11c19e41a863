#include "action/actors/EnemyKinds.h"

namespace {

struct Heading {
  int dx, dy;
};

constexpr Heading kRight{1, 0}, kLeft{-1, 0}, kDown{0, 1}, kUp{0, -1};

// What a crawler does while moving one way: at a wall ahead it turns; else, where the wall two
// cells to its side ends, it jumps two cells on and turns round the outer corner.
struct CrawlRule {
  Heading moving;
  Heading atWall;
  Heading cornerWall;  // where a wall must lie for the corner jump
  Heading atCorner;
};

// Clockwise: the wall on the left hand.
constexpr CrawlRule kClockwise[4] = {
    {kRight, kDown, {0, -2}, kUp},
    {kLeft, kUp, {0, 2}, kDown},
    {kDown, kLeft, {2, 0}, kRight},
    {kUp, kRight, {-2, 0}, kLeft},
};
// Counter-clockwise: the wall on the right hand.
constexpr CrawlRule kCounterClockwise[4] = {
    {kRight, kUp, {0, 2}, kDown},
    {kLeft, kDown, {0, -2}, kUp},
    {kDown, kRight, {-2, 0}, kLeft},
    {kUp, kLeft, {2, 0}, kRight},
};

// The rules are tried in the order right, left, down, up; the first whose direction matches the
// motion at the step's start applies.
bool Matches(const EnemyRecord& enemy, const Heading& moving) {
  return moving.dx != 0 ? enemy.dx == moving.dx : enemy.dy == moving.dy;
}

void Crawl(ActionState& state, EnemyRecord& enemy, const CrawlRule (&rules)[4]) {
  for (const CrawlRule& rule : rules) {
    if (!Matches(enemy, rule.moving)) continue;
    const int x = enemy.x, y = enemy.y;
    if (IsWall(state, x + rule.moving.dx, y + rule.moving.dy)) {
      enemy.dx = rule.atWall.dx;
      enemy.dy = rule.atWall.dy;
    } else if (IsWall(state, x + rule.cornerWall.dx, y + rule.cornerWall.dy)) {
      enemy.x += 2 * rule.moving.dx;
      enemy.y += 2 * rule.moving.dy;
      enemy.dx = rule.atCorner.dx;
      enemy.dy = rule.atCorner.dy;
    }
    break;
  }
  enemy.x += enemy.dx;
  enemy.y += enemy.dy;
  enemy.animRow = 0;
}

}  // namespace

void StepClockwiseCrawler(ActionState& state, EnemyRecord& enemy) { Crawl(state, enemy, kClockwise); }

void StepCounterClockwiseCrawler(ActionState& state, EnemyRecord& enemy) { Crawl(state, enemy, kCounterClockwise); }
