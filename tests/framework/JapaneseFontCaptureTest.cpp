// The real Japanese font end to end: glyph cells and installer text drawn with IPAGothic and
// IPAPGothic, written as pictures under the build folder for a look, and checked for shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/GlyphCell.h"
#include "framework/SjisString.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"

namespace {

// Lies beside the binary folder, not in it; VELUNE_BIN_DIR is supplied by the build.
const std::filesystem::path kCaptures = std::filesystem::path(VELUNE_BIN_DIR) / ".." / "captures";

// Takes one byte per pixel, row by row without padding. The folder is created first, and one that
// already exists is no error.
void WriteGreyCapture(const std::string& name, int width, int height, const std::vector<uint8_t>& grey) {
  std::filesystem::create_directories(kCaptures);
  WriteFileBytes(kCaptures / name, velune_test::MakePng(width, height, PNG_COLOR_TYPE_GRAY, 8, grey));
}

TEST(JapaneseFontCaptureTest, OverflowTextCellsInIpaGothic) {
  const std::string text = "\x81\x9f\x95\xb6\x8e\x9a\x90\x94\x90\xa7\x8c\xc0\x83\x49\x81\x5b\x83\x6f\x81\x5b\x81\x9f";
  const int count = CSjisString::CountChars(text);
  // 22 bytes make 11 two-byte characters. Some second bytes, such as 0x49, are also ASCII letters,
  // so counting has to go by pairs.
  ASSERT_EQ(count, 11);
  platform::Dc dc = platform::CreateCompatibleDc(nullptr);
  platform::GdiFont* font = CreateGlyphFont();
  // The cells stand side by side: 11 cells of 32 pixels give a strip 352 wide and 32 high.
  std::vector<uint8_t> strip(static_cast<size_t>(32 * count) * 32, 0);
  std::vector<uint16_t> cell(32 * 32);
  for (int i = 0; i < count; ++i) {
    // Room for a two-byte character and its terminating zero.
    char ch[3] = {};
    // Characters are numbered from 1 here, hence i + 1.
    CSjisString::GetCharAt(ch, text, i + 1);
    // The cell is reused, so the previous glyph must be wiped. 0x0FFF, full colour with zero
    // alpha, is the empty pixel that the scan below skips.
    std::fill(cell.begin(), cell.end(), 0x0FFF);
    RasteriseGlyph(cell.data(), ch, 0x0FFF, 0, 0, nullptr, dc, font, nullptr);
    // The bounds start inside out, so the first ink pixel sets all four. For a blank glyph they
    // stay that way, and the ink count reports it.
    int ink = 0, left = 32, right = -1, top = 32, bottom = -1;
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 32; ++c) {
        const uint16_t t = cell[static_cast<size_t>(r * 32 + c)];
        if (t == 0x0FFF) continue;
        ASSERT_EQ(t & 0x0FFF, 0x0FFF) << "only the alpha nibble carries the coverage";
        const unsigned level = t >> 12 == 0 ? 16 : (t >> 12) + 1;  // 0x0FFF + L x 0x1000 wraps at 16
        ASSERT_LE(level, 16u);
        ++ink;
        left = std::min(left, c);
        right = std::max(right, c);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
        // Row r of the strip is 32 x count pixels long and cell i starts 32 x i into it. The
        // factor 17 spreads the levels over a byte: 15 x 17 is 255, and 16 x 17 = 272 is capped.
        strip[static_cast<size_t>(r * 32 * count + 32 * i + c)] = static_cast<uint8_t>(std::min(255u, level * 17));
      }
    EXPECT_GT(ink, 20) << "character " << i << " has ink";
    EXPECT_LT(right, 24) << "a full-width glyph stays inside the 24-pixel advance";
    EXPECT_GE(top, 0);
    EXPECT_LT(bottom, 24) << "and inside the 24-pixel cell height";
    if (i == 0) {
      // ◆ is symmetric about its centre column.
      EXPECT_NEAR((left + right) / 2.0, 11.5, 1.5);
      // The vertical tolerance is twice the horizontal one, as the height of the glyph in its cell
      // depends on the font's baseline.
      EXPECT_NEAR((top + bottom) / 2.0, 10.5, 3.0);
    }
  }
  // Failed EXPECTs above don't stop the test, so the picture is still there to look at; a failed
  // ASSERT in the loop ends the test before this.
  WriteGreyCapture("glyph-overflow-text.png", 32 * count, 32, strip);
  platform::DeleteGdiObject(font);
  platform::DeleteDc(dc);
}

TEST(JapaneseFontCaptureTest, InstallerLineCentredInIpaPGothic) {
  platform::Dc dc = platform::CreateCompatibleDc(nullptr);
  platform::GdiBitmap* bm = platform::CreateCompatibleBitmap(dc, 480, 360);
  platform::GdiObject* oldBitmap = platform::SelectGdiObject(dc, bm);
  platform::GdiFont* font = platform::CreateGdiFont(16, 0, 0, 0, 400, false, false, false, platform::kShiftJisCharset,
                                                    0, 0, 0, 0, "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
  platform::GdiObject* oldFont = platform::SelectGdiObject(dc, font);
  platform::SetTextColor(dc, platform::MakeRgb(255, 255, 255));
  platform::SetBkColor(dc, platform::MakeRgb(0, 0, 0));
  // 80 to 400 puts the centre at x = 240. The rectangle is 64 high, but one line fills only its
  // top 16 rows.
  platform::Rect rect{80, 140, 400, 204};
  const char* done = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xaa\x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
  // The -1 means the text runs to its terminating zero. The result is the height drawn, 16 for one
  // line, which is why the ink must end above row 156.
  EXPECT_EQ(platform::DrawTextSjis(dc, done, -1, &rect, platform::kDtCenter), 16);
  int left = 480, right = -1, top = 360, bottom = -1;
  std::vector<uint8_t> grey(480 * 360);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 480; ++x) {
      const uint32_t p = platform::GetDcPixel(dc, x, y);
      grey[static_cast<size_t>(y * 480 + x)] = static_cast<uint8_t>(p & 0xFF);
      // White text on black has equal channels, so the lowest byte alone tells ink from background
      // and also serves as the grey value.
      if ((p & 0xFF) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // Written before the checks, so that a failing run also leaves its picture.
  WriteGreyCapture("installer-complete-text.png", 480, 360, grey);
  ASSERT_GE(right, 0) << "the text drew something";
  EXPECT_GE(top, 140);
  EXPECT_LT(bottom, 156);
  // right is the last inked column, so one is added to reach its outer edge: ink from 136 to 343
  // has its centre at exactly 240.
  EXPECT_NEAR((left + right + 1) / 2.0, 240, 4) << "centred in the rectangle";
  EXPECT_GT(right - left, 13 * 10) << "thirteen proportional full-width characters";
  // Font and bitmap are each swapped out for the old object before they are deleted, and the
  // device context goes last.
  platform::SelectGdiObject(dc, oldFont);
  platform::DeleteGdiObject(font);
  platform::SelectGdiObject(dc, oldBitmap);
  platform::DeleteGdiObject(bm);
  platform::DeleteDc(dc);
}

}  // namespace
