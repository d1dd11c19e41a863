// Fuses lit where an enemy touches the line being cut, burning along it three cells a frame, going
// out at the border, turning where the line turns, and killing the player they reach.
#include <gtest/gtest.h>

#include "action/actors/ActorRig.h"

namespace {

using velune_test::ActorRig;

// A line hunter at (100, 80) finds the line in its row at x 150 and walks onto it in frame 50;
// the line leaves (150, 80) up and down, and the later group (down) decides the first fuse.
struct HunterOnLine : ActorRig {
  HunterOnLine() {
    VerticalLine(150, 34, 100);
    state->vertices[0] = {150, 33};
    AddEnemy(2, 100, 80, 0, 0);
  }
};

TEST(FuseTest, AHunterOnTheLineLightsAPairThatBurnsAlongIt) {
  HunterOnLine rig;
  rig.state->player.x = 300;  // out of the fuses' reach
  rig.state->player.y = 200;
  for (int x = 151; x <= 160; ++x) rig.state->field.Set(x, 100, kCellLine);
  rig.Frames(49);
  EXPECT_EQ(rig.state->fuses[0].active, 0);
  rig.Frame();
  const FuseRecord& down = rig.state->fuses[0];
  const FuseRecord& up = rig.state->fuses[1];
  ASSERT_EQ(down.active, 1);
  ASSERT_EQ(up.active, 1);
  EXPECT_EQ(down.direction, Direction::Down);
  EXPECT_EQ(up.direction, Direction::Up);
  EXPECT_EQ(down.y, 83);
  EXPECT_EQ(up.y, 77);
  EXPECT_EQ(rig.state->fuseNext, 2);
  EXPECT_EQ(rig.state->enemies[0].contactCooldown, 500);
  EXPECT_EQ(rig.state->enemies[0].mode, 2);
  // 20 steps to the line's corner, a turn to the right and nine more: ten frames.
  rig.Frames(9);
  EXPECT_EQ(down.x, 160);
  EXPECT_EQ(down.y, 100);
  EXPECT_EQ(down.direction, Direction::Right);
  rig.Frame();
  EXPECT_EQ(down.x, 160);  // the line ends: it stays, glowing
  EXPECT_EQ(down.active, 1);
  // The up fuse: 45 steps to row 35 in 15 frames; the 47th step would enter the border.
  rig.Frames(4);
  EXPECT_EQ(up.active, 1);
  EXPECT_EQ(up.y, 35);
  rig.Frame();
  EXPECT_EQ(up.active, 0);
  EXPECT_FALSE(rig.state->dying);
}

TEST(FuseTest, TheFreezeItemDoesNotStopFusesButFrozenEnemiesDo) {
  for (bool freezeItem : {true, false}) {
    HunterOnLine rig;
    rig.state->player.x = 300;
    rig.Frames(50);
    rig.state->freezeItem = freezeItem;
    rig.state->enemiesFrozen = !freezeItem;
    rig.Frame();
    EXPECT_EQ(rig.state->fuses[0].y, freezeItem ? 86 : 83) << freezeItem;
  }
}

// The fuse reaches (150, 95) after frame 54; the box around the cell ahead then overlaps the
// player's box (cell +-4) and he dies. The death runs 2016 ms (126 frames); the frame after it
// costs the life, erases the line and puts out every fuse.
TEST(FuseTest, AFuseThatReachesThePlayerKillsHimAndTheLineIsErased) {
  HunterOnLine rig;
  rig.Frames(54);
  EXPECT_EQ(rig.state->fuses[0].y, 95);
  EXPECT_FALSE(rig.state->dying);
  rig.Frame();
  EXPECT_TRUE(rig.state->dying);
  EXPECT_TRUE(rig.state->enemiesFrozen);
  EXPECT_EQ(rig.audio.voices.back(), 8);
  const int upAtDeath = rig.state->fuses[1].y;
  EXPECT_EQ(upAtDeath, 65);
  rig.Frames(126);
  EXPECT_TRUE(rig.state->dying);
  EXPECT_EQ(rig.state->fuses[1].y, upAtDeath);  // frozen with the enemies
  EXPECT_EQ(rig.state->fuses[1].active, 1);
  rig.Frame();
  EXPECT_FALSE(rig.state->dying);
  EXPECT_EQ(rig.state->player.lives, 5);
  EXPECT_EQ(rig.state->player.drawing, 0);
  EXPECT_EQ(rig.state->player.x, 150);
  EXPECT_EQ(rig.state->player.y, 33);
  for (int y = 34; y <= 100; ++y) ASSERT_EQ(rig.Cell(150, y), kCellFree) << y;
  for (const FuseRecord& fuse : rig.state->fuses) ASSERT_EQ(fuse.active, 0);
}

// At the line's end only one direction leads on: the second fuse has none, stays and glows.
TEST(FuseTest, AFuseLitAtTheLinesEndStaysAndTheRingWrapsInPairs) {
  ActorRig rig;
  rig.VerticalLine(200, 34, 60);
  rig.state->player.x = 300;
  rig.state->fuseNext = 126;
  LaunchFusePair(*rig.state, 200, 60);
  EXPECT_EQ(rig.state->fuses[126].direction, Direction::Up);
  EXPECT_EQ(rig.state->fuses[127].direction, Direction::None);
  EXPECT_EQ(rig.state->fuseNext, 0);
  rig.Frames(3);
  EXPECT_EQ(rig.state->fuses[127].x, 200);
  EXPECT_EQ(rig.state->fuses[127].y, 60);
  EXPECT_EQ(rig.state->fuses[127].active, 1);
  EXPECT_EQ(rig.state->fuses[126].y, 51);
}

// No fuse kills while a claim is in progress; it keeps running.
TEST(FuseTest, NoDeathWhileAClaimIsInProgress) {
  HunterOnLine rig;
  rig.Frames(50);
  rig.state->claiming = true;
  rig.Frames(10);
  EXPECT_FALSE(rig.state->dying);
  EXPECT_EQ(rig.state->fuses[0].y, 100);
}

}  // namespace
