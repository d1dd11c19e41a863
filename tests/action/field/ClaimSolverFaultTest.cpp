// Fields the claim's rules do not build: the solver gives up in bounded time and the line goes.
#include <gtest/gtest.h>

#include "action/field/FieldRig.h"
#include "framework/Log.h"

namespace {

using velune_test::FieldRig;

// Moves two cells a frame from the start corner (17, 33), so the column must be odd: 199 takes 91
// frames. From row 33 to the bottom border at 297 is 132 steps; 131 leave the player at row 295
// with the line still open.
void CutDownFrom(FieldRig& rig, int column, int steps) {
  rig.Frames((column - 17) / 2, {kButtonRight});
  rig.Frames(steps, {kButtonDown, kButtonDecide});
}

TEST(ClaimSolverFaultTest, WalkIntoADeadEndErasesTheLineWithoutALife) {
  FieldRig rig;
  CutDownFrom(rig, 199, 131);
  // A gap in the bottom border right of the cut: walk B meets a dead end there.
  rig.state->field.Set(300, 297, kCellClaimed);
  // Counted just before the closing step, so the one new line can only come from that frame.
  const size_t logs = g_LogQueue.Lines().size();
  rig.Frame({kButtonDown, kButtonDecide});
  EXPECT_FALSE(rig.state->claiming);
  EXPECT_FALSE(rig.state->claimAnimation);
  EXPECT_FALSE(rig.state->player.drawing);
  EXPECT_EQ(g_LogQueue.Lines().size(), logs + 1);
  EXPECT_EQ(rig.state->player.lives, 6);
  EXPECT_EQ(rig.state->player.x, 199);
  EXPECT_EQ(rig.state->player.y, 33);
  EXPECT_EQ(rig.Cell(199, 33), kCellBorder);
  EXPECT_EQ(rig.Cell(199, 297), kCellBorder);
  // Rows 33 and 297 are left out because the line's two ends lie on the border and stay border.
  for (int y = 34; y < 297; ++y) ASSERT_EQ(rig.Cell(199, y), kCellFree) << y;
  rig.Frames(5, {kButtonLeft});  // walking goes on along the mended border
  EXPECT_EQ(rig.state->player.x, 189);
}

TEST(ClaimSolverFaultTest, SeedOutsideTheGridClaimsNothingAndErasesTheLine) {
  FieldRig rig;
  CutDownFrom(rig, 101, 132);
  ASSERT_TRUE(rig.state->claimAnimation);
  rig.state->player.startDirection = Direction::Up;  // the seed lands above the grid
  const size_t logs = g_LogQueue.Lines().size();
  // True here says only that both claim flags dropped, not that ground was claimed; the block
  // count below, still that of a whole field, shows that none was.
  ASSERT_TRUE(rig.RunClaim());
  EXPECT_EQ(g_LogQueue.Lines().size(), logs + 1);
  EXPECT_EQ(rig.state->field.CountUnclaimedBlocks(), 1530);
  EXPECT_EQ(rig.Cell(50, 150), kCellFree);
  EXPECT_EQ(rig.Cell(101, 150), kCellFree);
  EXPECT_EQ(rig.Cell(101, 297), kCellBorder);
  EXPECT_EQ(rig.state->player.lives, 6);
  EXPECT_EQ(rig.state->player.y, 33);
}

TEST(ClaimSolverFaultTest, BossWarpGivesUpWhenNoLatticeCellIsFree) {
  FieldRig rig;
  CutDownFrom(rig, 101, 132);
  // Blocks every free cell the warp could pick. Cell (50, 150), checked below, is off this lattice
  // because 50 is no multiple of 20, so it can still be claimed.
  for (int cx = 0; cx < 400; cx += 20) {
    for (int cy = 0; cy < 300; cy += 10) {
      if (rig.Cell(cx, cy) == kCellFree) rig.state->field.Set(cx, cy, kCellBorder);
    }
  }
  // Boss coordinates are twice the cell's, so this is cell (50, 150), left of the cut.
  rig.state->boss.x = 2 * 50;  // on the side being claimed
  rig.state->boss.y = 2 * 150;
  ASSERT_TRUE(rig.RunClaim());
  EXPECT_EQ(rig.state->boss.warping, 0);
  EXPECT_EQ(rig.Cell(50, 150), kCellClaimed);
}

TEST(ClaimSolverFaultTest, BossOnClaimedGroundWarpsToAFreeLatticeCell) {
  FieldRig rig;
  CutDownFrom(rig, 101, 132);
  rig.state->boss.x = 2 * 50;
  rig.state->boss.y = 2 * 150;
  ASSERT_TRUE(rig.RunClaim());
  ASSERT_EQ(rig.state->boss.warping, 1);
  // The rig runs no boss update, so the timer still holds its full starting value.
  EXPECT_EQ(rig.state->boss.warpTimer, 2560);
  const int cx = static_cast<int>(rig.state->boss.targetX) / 2;
  const int cy = static_cast<int>(rig.state->boss.targetY) / 2;
  EXPECT_EQ(cx % 20, 0);
  EXPECT_EQ(cy % 10, 0);
  EXPECT_EQ(rig.Cell(cx, cy), kCellFree);
}

TEST(ClaimSolverTest, SortAndUniqueKeepEachValueOnceAscending) {
  int32_t values[] = {5, -3, 9, 5, 0, 9, 9, -3, 1};
  SortInts(values, 9);
  // Two extra 9s, one extra 5 and one extra -3 drop out of nine values, leaving five at the front
  // of the array.
  const int n = UniqueInts(values, 9);
  ASSERT_EQ(n, 5);
  const int32_t expected[] = {-3, 0, 1, 5, 9};
  for (int i = 0; i < n; ++i) EXPECT_EQ(values[i], expected[i]);
  EXPECT_EQ(UniqueInts(values, 0), 0);
}

}  // namespace
