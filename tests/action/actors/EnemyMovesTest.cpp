// Each enemy kind's movement, bounce and animation on a fresh field (border cells x 17 and 381,
// y 33 and 297), positions worked out by hand from the kinds' rules.
#include <gtest/gtest.h>

#include "action/actors/ActorRig.h"
#include "framework/Random.h"

namespace {

using velune_test::ActorRig;

struct MoveCase {
  const char* what;
  int kind, x, y, dx, dy, speed, frames;
  int endX, endY, endDx, endDy;
};

// Bouncer from (30, 40) down-right: row 296 after 256 steps, the 257th turns it without a move;
// column 380 after 350 steps, the 351st turns it. Patrollers turn and move in the same step.
// Crawlers run the inside of the border, turning at its corners after 362 steps.
const MoveCase kMoveCases[] = {
    {"bouncer 300", 0, 30, 40, 1, 1, 1, 300, 330, 253, 1, -1},
    {"bouncer 400", 0, 30, 40, 1, 1, 1, 400, 331, 153, -1, -1},
    {"bouncer at speed 2", 0, 30, 40, 1, 1, 2, 150, 330, 253, 1, -1},
    {"vertical patroller", 3, 100, 100, 0, 1, 1, 300, 100, 192, 0, -1},
    {"horizontal patroller", 4, 100, 100, -1, 0, 1, 300, 236, 100, 1, 0},
    {"clockwise crawler 300", 5, 18, 34, 1, 0, 1, 300, 318, 34, 1, 0},
    {"clockwise crawler 400", 5, 18, 34, 1, 0, 1, 400, 380, 72, 0, 1},
    {"clockwise crawler round an outer corner", 5, 100, 35, 1, 0, 1, 1, 102, 34, 0, -1},
    {"clockwise crawler after the corner", 5, 100, 35, 1, 0, 1, 3, 104, 34, 1, 0},
    {"counter-clockwise crawler 300", 6, 380, 34, -1, 0, 1, 300, 80, 34, -1, 0},
    {"counter-clockwise crawler 400", 6, 380, 34, -1, 0, 1, 400, 18, 72, 0, 1},
};

TEST(EnemyMovesTest, KindsMoveAndBounceByTheirRules) {
  for (int frameMs : {10, 16, 33, 66}) {
    for (const MoveCase& c : kMoveCases) {
      ActorRig rig(frameMs);
      EnemyRecord& enemy = rig.AddEnemy(c.kind, c.x, c.y, c.dx, c.dy, c.speed);
      rig.Frames(c.frames);
      EXPECT_EQ(enemy.x, c.endX) << c.what << " at " << frameMs;
      EXPECT_EQ(enemy.y, c.endY) << c.what << " at " << frameMs;
      EXPECT_EQ(enemy.dx, c.endDx) << c.what << " at " << frameMs;
      EXPECT_EQ(enemy.dy, c.endDy) << c.what << " at " << frameMs;
      EXPECT_EQ(enemy.dead, 0) << c.what;
    }
  }
}

// (200 - trunc(20 sin a), 150 + trunc(20 cos a)) at 0.0174533 rad a degree: step n takes the cell
// of angle n - 1.
TEST(EnemyMovesTest, OrbiterCirclesItsCentreAndTurnsBackAtClaimedGround) {
  ActorRig rig;
  EnemyRecord& orbiter = rig.AddEnemy(7, 200, 150, 1, 20);
  orbiter.y = 170;
  rig.Frames(31);
  EXPECT_EQ(orbiter.x, 190);
  EXPECT_EQ(orbiter.y, 167);
  rig.Frames(90);
  EXPECT_EQ(orbiter.x, 183);
  EXPECT_EQ(orbiter.y, 140);
  rig.Frames(179);
  EXPECT_EQ(orbiter.x, 217);
  EXPECT_EQ(orbiter.y, 159);
  rig.Frames(60);
  EXPECT_EQ(orbiter.angle, 0);

  ActorRig blocked;
  EnemyRecord& turner = blocked.AddEnemy(7, 200, 150, 1, 20);
  turner.y = 170;
  blocked.state->field.Set(188, 165, kCellClaimed);  // the cell of angles 37 to 40
  blocked.Frames(38);
  EXPECT_EQ(turner.x, 189);
  EXPECT_EQ(turner.y, 166);
  EXPECT_EQ(turner.dx, -1);
  EXPECT_EQ(turner.angle, 36);
  blocked.Frames(4);
  EXPECT_EQ(turner.x, 190);
  EXPECT_EQ(turner.y, 166);
  EXPECT_EQ(turner.angle, 32);
  EXPECT_EQ(turner.dead, 0);
}

// A radius far beyond the grid finds no free cell: the orbiter stays, turning, on the grid.
TEST(EnemyMovesTest, OrbiterWithARadiusOffTheGridStays) {
  ActorRig rig;
  EnemyRecord& orbiter = rig.AddEnemy(7, 200, 150, 1, 2000000000);
  rig.Frames(400);
  EXPECT_EQ(orbiter.x, 200);
  EXPECT_EQ(orbiter.y, 150);
}

// The animation timer starts at 0, so the first frame advances; then every floor(50 / dt) + 1
// frames. Kind 0's row shows pictures 0, 1, 2; kind 3 moving down shows row 1: 5, 6, 7, 8; kind 2
// hunting shows 5 6 7 8 9 8 7 6.
TEST(EnemyMovesTest, AnimationCyclesThroughItsRowEvery50Ms) {
  struct AnimCase {
    int kind, dx, dy;
    std::vector<int> pictures;
  };
  const AnimCase cases[] = {
      {0, 1, 1, {1, 2, 0, 1, 2, 0, 1}},
      {3, 0, 1, {6, 7, 8, 5, 6, 7, 8, 5}},
  };
  for (int frameMs : {10, 16, 33, 66}) {
    const int every = 50 / frameMs + 1;
    for (const AnimCase& c : cases) {
      ActorRig rig(frameMs);
      EnemyRecord& enemy = rig.AddEnemy(c.kind, 100, 100, c.dx, c.dy);
      for (size_t k = 0; k < c.pictures.size(); ++k) {
        rig.Frames(k == 0 ? 1 : every);
        const int picture = EnemyAnimTable[c.kind][enemy.animRow][enemy.frame];
        EXPECT_EQ(picture, c.pictures[k]) << c.kind << " step " << k << " at " << frameMs;
        const auto [cx, cy] = ActorRig::Centre(rig.assets->enemies[10 * c.kind + picture]);
        EXPECT_FLOAT_EQ(cx, 2.0f * enemy.x - 0.5f);
        EXPECT_FLOAT_EQ(cy, 2.0f * enemy.y - 0.5f);
      }
    }
  }
  ActorRig hunter;
  hunter.VerticalLine(300, 34, 60);
  EnemyRecord& enemy = hunter.AddEnemy(2, 100, 50, 0, 0);
  hunter.Frame();  // finds the line to its right and turns its way
  std::vector<int> shown;
  for (int k = 0; k < 9; ++k) {
    hunter.Frames(4);
    shown.push_back(EnemyAnimTable[2][enemy.animRow][enemy.frame]);
  }
  EXPECT_EQ(shown, (std::vector<int>{7, 8, 9, 8, 7, 6, 5, 6, 7}));
}

// Facing kinds turn their picture their way (moving right: 90 degrees, so the quad's first corner
// lies at its top right); patrollers stay upright.
TEST(EnemyMovesTest, FacingKindsTurnTheirWay) {
  ActorRig rig;
  EnemyRecord& crawler = rig.AddEnemy(5, 18, 34, 1, 0);
  EnemyRecord& patroller = rig.AddEnemy(4, 100, 100, 1, 0);
  rig.Frame();
  const SpriteVertex* turned = rig.assets->enemies[50 + EnemyAnimTable[5][0][crawler.frame]].GetVertices();
  EXPECT_NEAR(turned[0].x, 2.0f * crawler.x - 0.5f + 16, 1e-3);
  EXPECT_NEAR(turned[0].y, 2.0f * crawler.y - 0.5f - 16, 1e-3);
  const SpriteVertex* upright = rig.assets->enemies[40 + EnemyAnimTable[4][1][patroller.frame]].GetVertices();
  EXPECT_NEAR(upright[0].x, 2.0f * patroller.x - 0.5f - 16, 1e-3);
  EXPECT_NEAR(upright[0].y, 2.0f * patroller.y - 0.5f - 16, 1e-3);
}

// A chaser runs at the player diagonally while its mode timer lasts (counted per step), then rests
// a second; the next chase lasts 300 (rand % 5) ms.
TEST(EnemyMovesTest, ChaserChasesThenRests) {
  ActorRig rig;
  EnemyRecord& chaser = rig.AddEnemy(1, 100, 100, 0, 0);
  chaser.mode = 1;
  chaser.modeTimer = 1000;
  rig.Frames(50);
  EXPECT_EQ(chaser.x, 50);
  EXPECT_EQ(chaser.y, 50);
  EXPECT_EQ(chaser.dx, -1);
  EXPECT_EQ(chaser.animRow, 1);
  rig.Frames(13);  // 1000 - 63 x 16 < 1
  EXPECT_EQ(chaser.mode, 0);
  EXPECT_EQ(chaser.modeTimer, 1000);
  EXPECT_EQ(chaser.x, 37);
  rig.Frames(62);
  EXPECT_EQ(chaser.x, 37);
  EXPECT_EQ(chaser.mode, 0);
  const uint32_t next = g_RandomState * 214013u + 2531011u;
  const int expected = 300 * static_cast<int>(((next >> 16) & 0x7fff) % 5);
  rig.Frame();
  EXPECT_EQ(chaser.mode, 1);
  EXPECT_EQ(chaser.modeTimer, expected);
}

// Two chasers meeting: the one that finds the overlap turns round; the other only gets the
// cooldown, during which it neither bumps nor turns.
TEST(EnemyMovesTest, ChasersBumpOffEachOtherAndOffTheDead) {
  ActorRig rig;
  rig.state->player.x = 300;
  rig.state->player.y = 100;
  EnemyRecord& first = rig.AddEnemy(1, 100, 100, 0, 0);
  EnemyRecord& second = rig.AddEnemy(1, 106, 100, 0, 0);
  second.dead = 1;
  second.respawnTimer = 100000;
  first.mode = 1;
  first.modeTimer = 5000;
  rig.Frame();
  // 100 - 4 < 106 + 4 and 106 - 4 < 100 + 4: overlap; the chaser had turned right, now left.
  EXPECT_EQ(first.dx, -1);
  EXPECT_EQ(first.x, 99);
  EXPECT_EQ(second.contactCooldown, 500);
}
}  // namespace
