/*
 * Rasterises single glyphs into a 32 x 32 cell of 16-bit texels and compares the result with what
 * a fake glyph source should yield. The fixture hands its tests a cell already filled with 0x0FFF,
 * so background texels stand apart from those a glyph level was added to. Its cases also cover
 * clipping, character codes and the glyph table that can take the font's place; the rectangle
 * overlap test at the end needs no fixture.
 */
#include "framework/GlyphCell.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/RectOverlap.h"
#include "support/FakeGlyphSource.h"

namespace {

using velune_test::FakeGlyphSource;

class GlyphCellTest : public ::testing::Test {
 protected:
  GlyphCellTest() : cell(32 * 32, 0x0FFF) {
    dc = platform::CreateCompatibleDc(nullptr);
    font = CreateGlyphFont();
  }
  ~GlyphCellTest() override {
    platform::DeleteGdiObject(font);
    platform::DeleteDc(dc);
  }
  // Members are built before the constructor body runs and destroyed after the destructor body, so
  // the fake outlives both the device context and the font.
  velune_test::ScopedFakeGlyphs fake;
  std::vector<uint16_t> cell;
  platform::Dc dc;
  platform::GdiFont* font;
};

TEST_F(GlyphCellTest, OutlineLevelsLandBelowTheAscent) {
  const char a[] = "\x82\xa0";  // あ
  const unsigned code = 0x82A0;
  bool special = true;
  RasteriseGlyph(cell.data(), a, 0x0FFF, 0, 0, nullptr, dc, font, &special);
  EXPECT_FALSE(special);
  // Cell height 24: ascent 21, origin y 15, so the box starts at row 6, column 1.
  const int top = FakeGlyphSource::Ascent(24) - 15;
  // The box size follows from the code: 0x82A0 is 33440, giving w = 4 + 0 and h = 6 + 2, so rows 6
  // to 13 and columns 1 to 4.
  const unsigned w = 4 + code % 5, h = 6 + code % 3;
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) {
      uint16_t expected = 0x0FFF;
      const int br = r - top, bc = c - 1;
      if (br >= 0 && bc >= 0 && br < static_cast<int>(h) && bc < static_cast<int>(w)) {
        unsigned level = FakeGlyphSource::Gray4(code, static_cast<unsigned>(br), static_cast<unsigned>(bc));
        // Level 16 would add 0x10000 and wrap back to the background's 0x0FFF; 15 gives 0xFFFF.
        if (level > 15) level = 15;
        // 0x0FFF plus level x 0x1000: alpha level - 1 after the carry, colour 0xFFF.
        if (level) expected = static_cast<uint16_t>(0x0FFF + level * 0x1000);
      }
      ASSERT_EQ(cell[static_cast<size_t>(r * 32 + c)], expected) << r << "," << c;
    }
}

TEST_F(GlyphCellTest, OversizedGlyphIsClippedToTheCell) {
  platform::GlyphImage big;
  big.metric.blackBoxX = 40;
  big.metric.blackBoxY = 40;
  big.metric.originX = -4;
  // The box's top is 21 - 30 = row -9, so the glyph overruns the cell above, left and right.
  big.metric.originY = 30;
  big.levels.assign(40 * 40, 64);
  fake.source.Override(0x88A0, big);
  std::vector<uint16_t> guarded(32 * 32 + 64, 0x0FFF);
  RasteriseGlyph(guarded.data() + 32, "\x88\xa0", 0x0FFF, 0, 0, nullptr, dc, font, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(guarded[static_cast<size_t>(i)], 0x0FFF) << "before the cell";
  for (int i = 32 + 1024; i < 32 + 1024 + 32; ++i) EXPECT_EQ(guarded[static_cast<size_t>(i)], 0x0FFF) << "after";
  EXPECT_EQ(guarded[32], static_cast<uint16_t>(0x0FFF + 15 * 0x1000));
}

TEST_F(GlyphCellTest, SpacesDrawNothingAndOneByteCodesUseTheFont) {
  RasteriseGlyph(cell.data(), "\x81\x40", 0x0FFF, 0, 0, nullptr, dc, font, nullptr);
  for (uint16_t t : cell) ASSERT_EQ(t, 0x0FFF);
  EXPECT_EQ(GlyphCode("A"), 0x41u);
  EXPECT_EQ(GlyphCode("~x"), 0x7E78u) << "0x7E starts a two-byte code";
  EXPECT_EQ(GlyphCode("\xb1\x00"), 0xB100u) << "half-width katakana too";
  // The literal is split because the hex escape would otherwise take the A as another digit.
  EXPECT_EQ(GlyphCode("\x1f" "A"), 0x1F41u);
}

TEST_F(GlyphCellTest, CircledNumbersComeFromTheTableWhenOneIsSet) {
  std::vector<uint8_t> table(kSpecialGlyphTableBytes, 0);
  // ⑥ (0x8745, glyph 5) sits at column 1, row 1 of the table: pixel (32 + c, 32 + r).
  table[(32 + 0) * 64 + 32 / 2] = 0xA0;  // left pixel 10, right 0
  table[(32 + 31) * 64 + 63 / 2] = 0x03;  // the block's last pixel: 3
  bool special = false;
  RasteriseGlyph(cell.data(), "\x87\x45", 0x0FFF, 0, 0, table.data(), dc, font, &special);
  EXPECT_TRUE(special);
  EXPECT_EQ(cell[0], static_cast<uint16_t>(0x0FFF + 10 * 0x1000));
  EXPECT_EQ(cell[1], 0x0FFF);
  EXPECT_EQ(cell[31 * 32 + 31], static_cast<uint16_t>(0x0FFF + 3 * 0x1000));
  EXPECT_EQ(fake.source.calls, 0);
  RasteriseGlyph(cell.data(), "\x87\x45", 0x0FFF, 0, 0, nullptr, dc, font, &special);
  EXPECT_FALSE(special);
  EXPECT_GT(fake.source.calls, 0) << "without a table the font draws it";
}

TEST(RectOverlapTest, TouchingRectanglesDoNotOverlap) {
  EXPECT_EQ(IsRectOverlap({0, 0, 10, 10}, {10, 0, 20, 10}), 0);
  EXPECT_EQ(IsRectOverlap({0, 0, 10, 10}, {0, 10, 10, 20}), 0);
  EXPECT_EQ(IsRectOverlap({0, 0, 10, 10}, {9, 9, 20, 20}), 1);
  EXPECT_EQ(IsRectOverlap({-5, -5, 0, 0}, {-1, -1, 3, 3}), 1);
}

}  // namespace
