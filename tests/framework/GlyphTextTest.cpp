/*
 * Runs a whole string through the text object on a fake device, checking both the texels it leaves
 * in its texture and the quads it draws. The texture is a grid of 32 x 32 cells, eight to a row,
 * one for each character. Render fills the cells, so it has to come before any texel is compared,
 * while the drawing tests read the vertices the device recorded.
 */
#include "framework/GlyphText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/DeviceGlobal.h"
#include "framework/GlyphCell.h"
#include "support/FakeDevice.h"
#include "support/FakeGlyphSource.h"

namespace {

using velune_test::FakeGlyphSource;

// The texel the fake glyph of code leaves at (r, c) of a cell filled with fill and drawn in colour.
uint16_t ExpectedTexel(unsigned code, int r, int c, uint16_t fill, uint16_t colour) {
  // The same placement as a lone cell: the top row is 21 - 15 = 6. Size varies with the code, 4 x
  // 8 for 0x82A0 but 6 x 7 for 0x82A2, so swapped cells show up.
  const int top = FakeGlyphSource::Ascent(24) - 15;
  const int left = 1;
  const int w = static_cast<int>(4 + code % 5), h = static_cast<int>(6 + code % 3);
  const int br = r - top, bc = c - left;
  if (br < 0 || bc < 0 || br >= h || bc >= w) return fill;
  unsigned level = FakeGlyphSource::Gray4(code, static_cast<unsigned>(br), static_cast<unsigned>(bc));
  if (level == 0) return fill;
  return static_cast<uint16_t>(colour + (level > 15 ? 15 : level) * 0x1000);
}

class GlyphTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global must be set before Init, which creates the texture that device.Last() then
    // returns.
    g_Device = &device;
    g_LastTexture = nullptr;
    text = std::make_unique<CGlyphText>();
    ASSERT_TRUE(text->Init());
    texture = device.Last();
  }
  void TearDown() override {
    // The text goes first, while the device global it was created under is still set.
    text.reset();
    g_Device = nullptr;
    g_LastTexture = nullptr;
  }
  void ExpectCell(int k, unsigned code) {
    // Cell 8 wraps to x 0, y 32.
    const int x0 = 32 * (k % 8), y0 = 32 * (k / 8);
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 32; ++c)
        ASSERT_EQ(texture->Texel16(x0 + c, y0 + r), ExpectedTexel(code, r, c, 0x0FFF, 0x0FFF))
            << "cell " << k << " at " << r << "," << c;
  }
  velune_test::ScopedFakeGlyphs fake;
  velune_test::FakeDevice device;
  std::unique_ptr<CGlyphText> text;
  velune_test::FakeTexture* texture = nullptr;
};

TEST_F(GlyphTextTest, CellsHoldTheFontLevelsOnTransparentWhite) {
  ASSERT_EQ(text->SetText("\x82\xa0\x82\xa2 A\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa4"), 0);  // あい A ああああう
  EXPECT_EQ(text->GetCount(), 9);
  EXPECT_EQ(text->Render(), 0);
  ExpectCell(0, 0x82A0);
  ExpectCell(1, 0x82A2);
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) ASSERT_EQ(texture->Texel16(64 + c, r), 0x0FFF) << "the blank's cell is cleared";
  ExpectCell(3, 'A');
  ExpectCell(8, 0x82A4);  // the ninth character starts the second row of cells
}

TEST_F(GlyphTextTest, SixtyThreeCharactersFitSixtyFourAreRefused) {
  std::string s63;
  for (int i = 0; i < 63; ++i) s63 += "\x82\xa0";
  EXPECT_EQ(text->SetText(s63), 0);
  // The advance is 28 a character, not the cell's 32: 63 x 28 = 1764.
  EXPECT_EQ(text->GetWidth(), 1764);
  EXPECT_EQ(text->SetText(s63 + "\x82\xa0"), -1);
  EXPECT_EQ(text->GetCount(), -1);
  EXPECT_EQ(text->GetText(), s63) << "the refused text is not stored";
  EXPECT_TRUE(text->Draw());
  EXPECT_TRUE(device.draws.empty());
}

TEST_F(GlyphTextTest, DrawPlacesCellsTwentyEightApartWithAlphaAndColour) {
  text->SetText("\x82\xa0\x82\xa2\x82\xa4");
  text->SetPos(100, 200);
  text->SetAlpha(128);
  text->SetColor(0x00FF00);
  text->Draw();
  ASSERT_EQ(device.draws.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const SpriteVertex* v = device.draws[static_cast<size_t>(k)].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 100 + 28.0f * k - 0.5f);
    // Quads keep the full 32-pixel width, from -0.5 to 31.5, so neighbours overlap by 4 pixels.
    EXPECT_FLOAT_EQ(v[3].x, 100 + 28.0f * k + 31.5f);
    EXPECT_FLOAT_EQ(v[0].y, 199.5f);
    // Alpha 128 becomes the top byte 0x80 above the 24-bit colour.
    EXPECT_EQ(v[0].diffuse, 0x8000FF00u);
    EXPECT_FLOAT_EQ(v[3].u, (k + 1) / 8.0f);
  }
  EXPECT_EQ(device.binds.size(), 1u) << "all cells share one texture";
}

TEST_F(GlyphTextTest, CircledNumberFromTheTableOnlyWhenOneIsSet) {
  std::vector<uint8_t> table(kSpecialGlyphTableBytes, 0);
  table[0] = 0x70;  // ① (glyph 0), its top-left pixel: 7
  text->SetText("\x87\x40");
  text->SetSpecialGlyphs(table.data());
  text->Render();
  EXPECT_EQ(texture->Texel16(0, 0), static_cast<uint16_t>(0x0FFF + 7 * 0x1000));
  EXPECT_EQ(texture->Texel16(1, 0), 0x0FFF);
  // The text is not set again, so Render alone has to redraw the cell. The table's pixel at (0, 0)
  // lies outside the font glyph's box and must be back to 0x0FFF.
  text->SetSpecialGlyphs(nullptr);
  text->Render();
  ExpectCell(0, 0x8740);
}

}  // namespace
