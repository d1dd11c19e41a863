/*
 * Tallies a new field's cells by kind and probes the border's corners, then checks which block a
 * cell maps to by comparing the pointer from BlockOf with the expected block's address.
 */
#include "action/field/Field.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FieldTest, FreshFieldHasItsBorderRectangleFreeInsideClaimedOutside) {
  auto field = std::make_unique<CField>();
  field->Init();
  int border = 0, free = 0, claimed = 0;
  for (int x = 0; x < kFieldWidth; ++x) {
    for (int y = 0; y < kFieldHeight; ++y) {
      const uint8_t c = field->Get(x, y);
      border += c == kCellBorder;
      free += c == kCellFree;
      claimed += c == kCellClaimed;
    }
  }
  // 365 x 265 cells inside the border's outer edge, of which 363 x 263 free.
  EXPECT_EQ(free, 363 * 263);
  EXPECT_EQ(border, 2 * 365 + 2 * 263);
  EXPECT_EQ(claimed, 400 * 300 - 365 * 265);
  // Opposite corners of the border: 17 + 365 - 1 = 381 and 33 + 265 - 1 = 297.
  EXPECT_EQ(field->Get(17, 33), kCellBorder);
  EXPECT_EQ(field->Get(381, 297), kCellBorder);
  EXPECT_EQ(field->Get(18, 34), kCellFree);
  EXPECT_EQ(field->Get(16, 33), kCellClaimed);
  EXPECT_EQ(field->Get(382, 150), kCellClaimed);
  EXPECT_EQ(field->Get(-1, 0), kCellClaimed);  // off the grid reads as claimed
  EXPECT_EQ(field->Get(400, 10), kCellClaimed);
  // 45 x 33 field blocks and the 45 of the row below the field.
  EXPECT_EQ(field->CountUnclaimedBlocks(), 1530);
}

// Division towards zero puts cells up to seven before (22, 34) in block 0 as well: (15 - 22) / 8 =
// 0, so column 0 spans x 15 to 29. Rounding down would give the border cell (17, 33) block -1.
TEST(FieldTest, CellsFallIntoBlocksByTruncatingDivision) {
  struct Case {
    int x, y, bx, by;
  } cases[] = {
      {15, 27, 0, 0}, {29, 41, 0, 0}, {30, 42, 1, 1}, {17, 33, 0, 0}, {381, 297, 44, 32}, {37, 49, 1, 1},
      {22, 34, 0, 0}, {373, 289, 43, 31}, {374, 290, 44, 32},
  };
  // Needs no Init, since only addresses are compared.
  auto field = std::make_unique<CField>();
  for (const Case& c : cases) {
    int32_t* block = field->BlockOf(c.x, c.y);
    ASSERT_NE(block, nullptr) << c.x << "," << c.y;
    EXPECT_EQ(block, &field->Block(c.bx, c.by)) << c.x << "," << c.y;
  }
  EXPECT_EQ(field->BlockOf(14, 40), nullptr);   // (14 - 22) / 8 = -1
  // The column is valid, (20 - 22) / 8 = 0, but the row is (26 - 34) / 8 = -1.
  EXPECT_EQ(field->BlockOf(20, 26), nullptr);
  EXPECT_EQ(field->BlockOf(399, 150), nullptr);  // column 47
}

}  // namespace
