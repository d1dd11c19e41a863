// Claims cut by feeding the virtual buttons frame by frame, checked against a plain flood fill.
#include <gtest/gtest.h>

#include "action/field/FieldRig.h"

namespace {

using velune_test::FieldRig;
using velune_test::FloodFree;

// Walks right along the top border from the start corner to column x.
void WalkTopTo(FieldRig& rig, int x) {
  rig.Frames((x - 17) / 2, {kButtonRight});
  ASSERT_EQ(rig.state->player.x, x);
  ASSERT_EQ(rig.state->player.y, 33);
}

struct CutCase {
  int column;
  int walkLength;  // of the shorter walk, worked from the border's sides
  bool rightClaimed;
};

class TopToBottomCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TopToBottomCut, ClaimsTheSideOfTheShorterWalk) {
  const CutCase c = GetParam();
  FieldRig rig;
  WalkTopTo(rig, c.column);
  // 264 cells down: 132 steps of two, the last one closes on the bottom border.
  rig.Frames(131, {kButtonDown, kButtonDecide});
  ASSERT_TRUE(rig.state->player.drawing);
  rig.Frame({kButtonDown, kButtonDecide});
  ASSERT_TRUE(rig.state->claiming);
  EXPECT_EQ(rig.state->walk.length, c.walkLength);
  EXPECT_EQ(rig.state->walk.which, c.rightClaimed ? 2 : 1);
  const std::vector<bool> expected = FloodFree(rig.state->field, c.column + (c.rightClaimed ? 1 : -1), 150);
  std::vector<uint8_t> before(rig.state->field.cells, rig.state->field.cells + kFieldWidth * kFieldHeight);

  ASSERT_TRUE(rig.RunClaim());
  int mismatches = 0;
  for (int i = 0; i < kFieldWidth * kFieldHeight; ++i) {
    if (before[i] != kCellFree) continue;
    const bool claimed = rig.state->field.cells[i] == kCellClaimed;
    mismatches += claimed != expected[i];
  }
  EXPECT_EQ(mismatches, 0);
  for (int y = 33; y <= 297; ++y) EXPECT_EQ(rig.Cell(c.column, y), kCellBorder) << y;
  EXPECT_EQ(rig.Cell(c.rightClaimed ? 381 : 17, 150), kCellClaimed);
  EXPECT_EQ(rig.Cell(c.rightClaimed ? 17 : 381, 150), kCellBorder);
  EXPECT_EQ(rig.coverRenders, 1);
  EXPECT_EQ(rig.state->vertexCount, 0);
  EXPECT_EQ(rig.state->player.lives, 6);
}

// Walk lengths: 182 + 264 + 182 both ways at 199 (the tie goes to walk B, the right side); at 101
// the left walk is 84 + 264 + 84 against 280 + 264 + 280.
INSTANTIATE_TEST_SUITE_P(Columns, TopToBottomCut,
                         ::testing::Values(CutCase{199, 628, true}, CutCase{101, 432, false},
                                           CutCase{297, 432, true}, CutCase{151, 532, false},
                                           CutCase{251, 524, true}));

TEST(ClaimTest, TieAtTheMiddleColumnSeedsRightOfTheStart) {
  FieldRig rig;
  WalkTopTo(rig, 199);
  rig.Frames(132, {kButtonDown, kButtonDecide});
  ASSERT_TRUE(rig.RunClaim());
  EXPECT_EQ(rig.solver->seed, (CellPoint{200, 34}));
  EXPECT_EQ(rig.Cell(200, 34), kCellClaimed);
  EXPECT_EQ(rig.Cell(198, 34), kCellFree);
}

TEST(ClaimTest, LineThatTurnsSeveralTimesClaimsTheRegionOfItsShorterSide) {
  FieldRig rig;
  WalkTopTo(rig, 101);
  rig.Frames(34, {kButtonDown, kButtonDecide});   // to (101, 101)
  rig.Frames(50, {kButtonRight, kButtonDecide});  // to (201, 101)
  rig.Frames(50, {kButtonDown, kButtonDecide});   // to (201, 201)
  rig.Frames(25, {kButtonLeft, kButtonDecide});   // to (151, 201)
  ASSERT_EQ(rig.state->player.x, 151);
  ASSERT_EQ(rig.state->player.y, 201);
  rig.Frames(47, {kButtonDown, kButtonDecide});   // to (151, 295)
  ASSERT_TRUE(rig.state->player.drawing);
  rig.Frame({kButtonDown, kButtonDecide});        // closes on (151, 297)
  ASSERT_TRUE(rig.state->claiming);
  // Left: 134 + 264 + 84 cells; right: 230 + 264 + 280.
  EXPECT_EQ(rig.state->walk.length, 482);
  EXPECT_EQ(rig.state->walk.which, 1);
  const std::vector<bool> expected = FloodFree(rig.state->field, 100, 34);
  std::vector<uint8_t> before(rig.state->field.cells, rig.state->field.cells + kFieldWidth * kFieldHeight);
  ASSERT_TRUE(rig.RunClaim());
  EXPECT_EQ(rig.solver->seed, (CellPoint{100, 34}));
  int mismatches = 0, claimed = 0;
  for (int i = 0; i < kFieldWidth * kFieldHeight; ++i) {
    if (before[i] != kCellFree) continue;
    const bool isClaimed = rig.state->field.cells[i] == kCellClaimed;
    mismatches += isClaimed != expected[i];
    claimed += isClaimed;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(claimed, 0);
  EXPECT_EQ(rig.Cell(300, 150), kCellFree);
  EXPECT_EQ(rig.Cell(180, 150), kCellClaimed);  // inside the bend, enclosed with the left side
  EXPECT_EQ(rig.Cell(180, 250), kCellFree);     // below the bend, on the right side
}

TEST(ClaimTest, RunnerSpeedIsTheWalkLengthOverTenClampedAndTheClaimWaitsForTheInputLock) {
  FieldRig rig;
  WalkTopTo(rig, 199);
  rig.Frames(132, {kButtonDown, kButtonDecide});
  EXPECT_EQ(rig.state->runners[0].speed, 30);  // 628 / 10 = 62, clamped to 30
  rig.state->inputLock = true;
  rig.Frames(100, {});
  EXPECT_TRUE(rig.state->claimAnimation);
  EXPECT_EQ(rig.Cell(300, 150), kCellFree);
  rig.state->inputLock = false;
  // 628 cells at 30 a frame: 21 frames of running, and the claim on the frame after it stops.
  rig.Frames(21, {});
  EXPECT_TRUE(rig.state->claimAnimation);
  rig.Frame({});
  EXPECT_FALSE(rig.state->claimAnimation);
  EXPECT_EQ(rig.Cell(300, 150), kCellClaimed);
}

TEST(ClaimTest, ShortWalkRunsAtThreeCellsAFrame) {
  FieldRig rig;
  // A short cut in the top-left corner: down 10 cells from (21, 33), left 4 cells onto the left border.
  WalkTopTo(rig, 21);
  rig.Frames(5, {kButtonDown, kButtonDecide});
  rig.Frames(2, {kButtonLeft, kButtonDecide});
  ASSERT_TRUE(rig.state->claimAnimation);
  // From (17, 43) up 10 and right 4 cells.
  EXPECT_EQ(rig.state->walk.length, 14);
  EXPECT_EQ(rig.state->runners[0].speed, 3);
  ASSERT_TRUE(rig.RunClaim());
  EXPECT_EQ(rig.Cell(19, 35), kCellClaimed);
  EXPECT_EQ(rig.Cell(23, 35), kCellFree);
}

TEST(ClaimTest, BlocksAreCountedOnceAndLaunchParticles) {
  FieldRig rig;
  WalkTopTo(rig, 101);
  rig.Frames(132, {kButtonDown, kButtonDecide});
  ASSERT_TRUE(rig.state->claimAnimation);
  // The runner's last frame, then the claim.
  while (rig.state->claimAnimation) rig.Frame({});
  // Cells x 17..100 claimed: block columns (17-22)/8 = 0 .. (100-22)/8 = 9, rows 0..32.
  EXPECT_EQ(rig.state->particleNext, 10 * 33);
  EXPECT_EQ(rig.state->field.CountUnclaimedBlocks(), 1530 - 10 * 33);
  EXPECT_EQ(rig.state->particles[0].x, 38.0f);
  EXPECT_EQ(rig.state->particles[0].y, 70.0f);
}

TEST(RetractTest, ReleasingTheCutAfterNMovesTakesNPlusOneFramesBackToTheStart) {
  for (int n : {1, 5, 20}) {
    FieldRig rig;
    WalkTopTo(rig, 101);
    rig.Frames(n, {kButtonDown, kButtonDecide});
    ASSERT_EQ(rig.state->player.y, 33 + 2 * n);
    rig.Frame({});  // released: the retract starts from the next step on
    ASSERT_TRUE(rig.state->retracting);
    rig.Frames(n, {});
    EXPECT_TRUE(rig.state->player.drawing) << n;
    rig.Frame({});
    EXPECT_FALSE(rig.state->player.drawing) << n;
    EXPECT_FALSE(rig.state->retracting);
    EXPECT_EQ(rig.state->player.x, 101);
    EXPECT_EQ(rig.state->player.y, 33);
    EXPECT_EQ(rig.Cell(101, 33), kCellBorder);
    for (int y = 34; y <= 33 + 2 * n; ++y) EXPECT_EQ(rig.Cell(101, y), kCellFree) << n << " " << y;
    EXPECT_EQ(rig.state->player.lives, 6);
  }
}

TEST(RetractTest, FullStackKeepsTheNewestPositionsAndErasesTheRestOfTheLine) {
  FieldRig rig;
  WalkTopTo(rig, 101);
  rig.Frames(1, {kButtonDown, kButtonDecide});
  // More stored moves than the stack holds, filled in place without walking the whole field.
  for (int i = 0; i < kRetractCapacity + 50; ++i) rig.moves.PushRetractPoint(*rig.state);
  EXPECT_EQ(rig.state->retractCount, kRetractCapacity);
  rig.Frame({});
  rig.Frames(kRetractCapacity + 1, {});
  EXPECT_FALSE(rig.state->player.drawing);
  EXPECT_EQ(rig.state->player.y, 33);
  EXPECT_EQ(rig.Cell(101, 35), kCellFree);
}

TEST(VertexLimitTest, LineClosedAtTheListsCapacityCostsNoLifeAfterItsClaim) {
  FieldRig rig;
  rig.Frames(34, {kButtonDown});  // down the left border to (17, 101)
  ASSERT_EQ(rig.state->player.y, 101);
  rig.Frame({kButtonRight, kButtonDecide});
  rig.Frames(5, {kButtonDown, kButtonDecide});  // (19, 111)
  // Pressing back along the line adds the same vertex every step.
  while (rig.state->vertexCount < kVertexLimit - 1) rig.Frame({kButtonUp, kButtonDecide});
  ASSERT_EQ(rig.state->vertexCount, kVertexLimit - 1);
  rig.Frame({kButtonLeft, kButtonDecide});  // a turn and the closing point: 2001 vertices
  ASSERT_TRUE(rig.state->claiming);
  ASSERT_TRUE(rig.RunClaim());
  rig.Frames(10, {kButtonDown});
  EXPECT_EQ(rig.state->player.lives, 6);
}

TEST(VertexLimitTest, LineAtTheLimitCostsALifeAndReturnsToItsStart) {
  FieldRig rig;
  WalkTopTo(rig, 101);
  rig.Frames(3, {kButtonDown, kButtonDecide});
  while (rig.state->vertexCount < kVertexLimit) rig.Frame({kButtonUp, kButtonDecide});
  rig.Frame({kButtonUp, kButtonDecide});
  EXPECT_EQ(rig.state->player.lives, 5);
  EXPECT_FALSE(rig.state->player.drawing);
  EXPECT_EQ(rig.state->player.x, 101);
  EXPECT_EQ(rig.state->player.y, 33);
  EXPECT_EQ(rig.Cell(101, 35), kCellFree);
  EXPECT_EQ(rig.Cell(101, 33), kCellBorder);
}

TEST(BorderWalkTest, CornersAndFollowDirection) {
  FieldRig rig;
  rig.Frame({kButtonLeft});  // follow direction unset: nothing at the corner
  EXPECT_EQ(rig.state->player.x, 17);
  EXPECT_EQ(rig.state->player.y, 33);
  rig.Frames(3, {kButtonRight});
  EXPECT_EQ(rig.state->player.x, 23);
  rig.Frames(2, {kButtonUp});  // keeps following right along the top border
  EXPECT_EQ(rig.state->player.x, 27);
  rig.Frames(5, {kButtonLeft});  // back into the corner, and round it down the left border
  EXPECT_EQ(rig.state->player.x, 17);
  EXPECT_EQ(rig.state->player.y, 35);
  // With the cut held, the player on the border stops at corners.
  FieldRig cut;
  cut.Frames(5, {kButtonUp, kButtonDecide});
  EXPECT_EQ(cut.state->player.x, 17);
  EXPECT_EQ(cut.state->player.y, 33);
}

TEST(ItemBlockTest, KindZeroItemNearTheStepBlocksCuttingButNotWalking) {
  FieldRig rig;
  rig.state->items[0] = {0, 105, 43, 1, 0};
  WalkTopTo(rig, 101);
  rig.Frame({kButtonDown, kButtonDecide});
  EXPECT_FALSE(rig.state->player.drawing);
  rig.Frames(2, {kButtonRight});
  EXPECT_EQ(rig.state->player.x, 105);
}

TEST(DeathTest, HitErasesTheLineAfterTwoSecondsAndCostsALife) {
  FieldRig rig;
  WalkTopTo(rig, 101);
  rig.Frames(10, {kButtonDown, kButtonDecide});
  rig.moves.StartDeath(*rig.state);
  rig.moves.StartDeath(*rig.state);  // a second hit while dying does nothing more
  // 2000 ms pass after 126 frames of 16 ms; the erase comes on the frame after.
  rig.Frames(126, {kButtonDown, kButtonDecide});
  EXPECT_TRUE(rig.state->dying);
  EXPECT_EQ(rig.state->player.lives, 6);
  rig.Frame({});
  EXPECT_FALSE(rig.state->dying);
  EXPECT_EQ(rig.state->player.lives, 5);
  EXPECT_EQ(rig.state->player.y, 33);
  EXPECT_EQ(rig.Cell(101, 40), kCellFree);
  // One spark every 200 ms of the 2016 ms.
  int sparks = 0;
  for (const SparkRecord& s : rig.state->sparks) sparks += s.active;
  EXPECT_EQ(sparks, 10);
}

}  // namespace
