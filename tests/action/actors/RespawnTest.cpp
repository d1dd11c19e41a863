// Enemies die on claimed ground and come back after ten seconds, fading in, in numbers limited by
// the unclaimed blocks left.
#include <gtest/gtest.h>

#include "action/actors/ActorRig.h"

namespace {

using velune_test::ActorRig;

// A vertical patroller at (100, 100) moving down onto a claimed cell dies in the first frame.
EnemyRecord& KillOne(ActorRig& rig) {
  EnemyRecord& enemy = rig.AddEnemy(3, 100, 100, 0, 1);
  rig.state->field.Set(100, 101, kCellClaimed);
  return enemy;
}

TEST(RespawnTest, DeadForTenSecondsThenFadingInFor2560Ms) {
  struct Timing {
    int frameMs, deadFrames, fadeFrames;
  };
  // floor(10000 / dt) + 1 and floor(2560 / dt) + 1 frames.
  const Timing timings[] = {{10, 1001, 257}, {16, 626, 161}, {33, 304, 78}, {66, 152, 39}};
  for (const Timing& t : timings) {
    ActorRig rig(t.frameMs);
    EnemyRecord& enemy = KillOne(rig);
    rig.Frame();
    ASSERT_EQ(enemy.dead, 1);
    EXPECT_EQ(enemy.respawnTimer, 10000);
    EXPECT_EQ(rig.audio.fieldSounds, std::vector<FieldSound>{FieldSound::Hit});
    rig.Frames(t.deadFrames - 1);
    EXPECT_EQ(enemy.fading, 0) << t.frameMs;
    rig.Frame();
    ASSERT_EQ(enemy.fading, 1) << t.frameMs;
    EXPECT_EQ(enemy.dead, 1);
    EXPECT_EQ(CEnemies::CountLive(*rig.state), 0);
    EXPECT_GE(enemy.x, 100);
    EXPECT_LE(enemy.x, 299);
    EXPECT_GE(enemy.y, 75);
    EXPECT_LE(enemy.y, 224);
    EXPECT_EQ(rig.Cell(enemy.x, enemy.y), kCellFree);
    EXPECT_EQ(enemy.dx, 0);
    EXPECT_EQ(std::abs(enemy.dy), 1);
    rig.Frame();
    // Alpha 256 - fadeTimer / 10, additive.
    const CSprite& sprite = rig.assets->enemies[30];
    EXPECT_EQ(sprite.GetAlpha(0), 256 - (2560 - t.frameMs) / 10) << t.frameMs;
    EXPECT_EQ(sprite.GetBlendMode(), 2);
    rig.Frames(t.fadeFrames - 2);
    EXPECT_EQ(enemy.dead, 1) << t.frameMs;
    rig.Frame();
    EXPECT_EQ(enemy.dead, 0) << t.frameMs;
    EXPECT_EQ(enemy.fading, 0);
  }
}

// A dead enemy whose time is up comes back only while fewer enemies live than the limit for the
// unclaimed blocks: 2 below 460, 3 below 613, 4 below 766, 6 below 1072, else 10.
TEST(RespawnTest, LiveEnemiesLimitedByTheUnclaimedBlocks) {
  struct LimitCase {
    int unclaimed, limit;
  };
  const LimitCase cases[] = {{459, 2}, {460, 3}, {612, 3}, {613, 4}, {765, 4},
                             {766, 6}, {1071, 6}, {1072, 10}, {1485, 10}};
  for (const LimitCase& c : cases) {
    for (int live : {c.limit - 1, c.limit}) {
      ActorRig rig;
      rig.state->unclaimedBlocks = c.unclaimed;
      for (int i = 0; i < live; ++i) rig.AddEnemy(4, 30 + 20 * i, 50 + 10 * i, 1, 0);
      EnemyRecord& dead = rig.AddEnemy(4, 200, 200, 1, 0);
      dead.dead = 1;
      dead.respawnTimer = 0;
      rig.Frame();
      EXPECT_EQ(dead.fading, live < c.limit ? 1 : 0) << c.unclaimed << " blocks, " << live << " live";
      EXPECT_EQ(dead.respawnTimer, -1);
    }
  }
}

// Sixteen enemies on an open field: with ten alive none of the six dead returns; one more death
// and all six start fading in at once (a fading enemy still counts as dead).
TEST(RespawnTest, SixteenOnAnOpenFieldWaitForFewerThanTen) {
  ActorRig rig;
  for (int i = 0; i < kEnemyCapacity; ++i) {
    EnemyRecord& enemy = rig.AddEnemy(4, 30 + 20 * i, 40 + 15 * i, 1, 0);
    if (i >= 10) {
      enemy.dead = 1;
      enemy.respawnTimer = 0;
    }
  }
  rig.Frames(5);
  for (int i = 10; i < kEnemyCapacity; ++i) EXPECT_EQ(rig.state->enemies[i].fading, 0) << i;
  rig.state->enemies[0].dead = 1;
  rig.state->enemies[0].respawnTimer = 100000;
  rig.Frame();
  for (int i = 10; i < kEnemyCapacity; ++i) EXPECT_EQ(rig.state->enemies[i].fading, 1) << i;
}

// Frozen enemies neither move nor test their cell: one standing on claimed ground dies at its first
// step after the freeze; dead ones wait too, and in the intro and clear states.
TEST(RespawnTest, FrozenEnemiesWait) {
  ActorRig rig;
  EnemyRecord& enemy = rig.AddEnemy(3, 100, 100, 0, 1);
  rig.state->freezeItem = true;
  for (int y = 90; y <= 110; ++y) rig.state->field.Set(100, y, kCellClaimed);
  rig.Frames(3);
  EXPECT_EQ(enemy.dead, 0);
  EXPECT_EQ(enemy.y, 100);
  rig.state->freezeItem = false;
  rig.Frame();
  EXPECT_EQ(enemy.dead, 1);
  EXPECT_EQ(enemy.y, 101);
  enemy.respawnTimer = 0;
  for (RoundState frozenState : {RoundState::IntroStage, RoundState::Reveal, RoundState::GameOver}) {
    rig.state->roundState = frozenState;
    rig.Frame();
    EXPECT_EQ(enemy.respawnTimer, 0);
  }
  rig.state->roundState = RoundState::Play;
  rig.state->enemiesFrozen = true;
  rig.Frame();
  EXPECT_EQ(enemy.respawnTimer, 0);
}

}  // namespace
