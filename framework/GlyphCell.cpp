/*
 * Turns one Shift-JIS character into texels of a 32 x 32 cell. GlyphCode picks the code, then
 * RasteriseGlyph takes the shape either from the table of special glyphs or from the GDI outline,
 * and both paths write through Put, which does the clipping. The cell is never cleared here, so
 * the caller must fill it first.
 */
#include "framework/GlyphCell.h"

#include <vector>

namespace {

constexpr char kGlyphFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr int kGlyphFontHeight = 24;
constexpr int kGlyphFontWeight = 500;
constexpr unsigned kMaxLevel = 15;

// The level is added into the top four bits, so colour should leave them zero: 0x0FFF at level 15
// gives 0xFFFF, while 0x1FFF would wrap round to 0x0FFF.
void Put(uint16_t* cell, int row, int col, uint16_t colour, unsigned level) {
  if (row < 0 || row >= kGlyphCellSize || col < 0 || col >= kGlyphCellSize) return;
  cell[row * kGlyphCellSize + col] = static_cast<uint16_t>(colour + level * 0x1000);
}

}  // namespace

platform::GdiFont* CreateGlyphFont() {
  return platform::CreateGdiFont(kGlyphFontHeight, 0, 0, 0, kGlyphFontWeight, false, false, false,
                                 platform::kShiftJisCharset, 0, 0, 0, 0, kGlyphFace);
}

unsigned GlyphCode(const char* character) {
  // As a signed char, a lead byte of 0x80 or more is negative and fails the range test. Thus "A"
  // gives 0x41, and the bytes 0x82 0xA0 give 0x82A0.
  const auto first = static_cast<signed char>(character[0]);
  if (first >= 32 && first <= 125) return static_cast<uint8_t>(first);
  return static_cast<unsigned>(static_cast<uint8_t>(character[0])) << 8 | static_cast<uint8_t>(character[1]);
}

void RasteriseGlyph(uint16_t* cell, const char* character, uint16_t colour, int xOffset, int rowOffset,
                    const uint8_t* specialTable, platform::Dc dc, platform::GdiFont* font, bool* special) {
  if (special) *special = false;
  const unsigned code = GlyphCode(character);
  if (code == kFullWidthSpace) return;
  if (specialTable && code >= kSpecialGlyphFirst && code <= kSpecialGlyphLast) {
    // For code 0x8745 n is 5, so the block starts at left 32, top 32, and its first pixel is the
    // high half of byte 32 x 64 + 16 = 2064.
    const unsigned n = code - kSpecialGlyphFirst;
    const int left = static_cast<int>(n % 4) * kGlyphCellSize;
    const int top = static_cast<int>(n / 4) * kGlyphCellSize;
    for (int r = 0; r < kGlyphCellSize; ++r)
      for (int c = 0; c < kGlyphCellSize; ++c) {
        const uint8_t byte = specialTable[(top + r) * (kSpecialGlyphTableSide / 2) + (left + c) / 2];
        const unsigned v = (left + c) % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (v) Put(cell, rowOffset + r, xOffset + c, colour, v);
      }
    if (special) *special = true;
    return;
  }
  if (!dc || !font) return;
  platform::GdiObject* old = platform::SelectGdiObject(dc, font);
  platform::SetBkColor(dc, platform::MakeRgb(0, 0, 0));
  platform::TextMetric tm;
  platform::GlyphMetric gm;
  // The first call has no buffer and only asks for the size; a glyph without any outline gives 0
  // and is skipped.
  const uint32_t size =
      platform::GetGlyphOutlineSjis(dc, code, platform::kGlyphGray4, &gm, 0, nullptr, &platform::kIdentityMat2);
  if (platform::GetTextMetric(dc, &tm) && size != platform::kGdiError && size > 0) {
    std::vector<uint8_t> bits(size);
    if (platform::GetGlyphOutlineSjis(dc, code, platform::kGlyphGray4, &gm, size, bits.data(),
                                      &platform::kIdentityMat2) != platform::kGdiError) {
      // Rows of the outline bitmap are padded to four bytes, so a box 13 wide has a pitch of 16.
      const unsigned pitch = (gm.blackBoxX + 3) & ~3u;
      // Places the glyph on the baseline: with ascent 21 and originY 18, its top row lands 3 below
      // rowOffset.
      const int top = rowOffset + tm.ascent - gm.originY;
      const int left = gm.originX + xOffset;
      for (unsigned r = 0; r < gm.blackBoxY && (r + 1) * pitch <= size; ++r)
        for (unsigned c = 0; c < gm.blackBoxX; ++c) {
          const unsigned level = bits[r * pitch + c];
          // This format's levels run from 0 to 16. Level 16 would add 0x10000 and wrap to nothing,
          // so it is held at 15.
          if (level) Put(cell, top + static_cast<int>(r), left + static_cast<int>(c), colour, level > kMaxLevel ? kMaxLevel : level);
        }
    }
  }
  // The old object goes back into the DC because a font must not be deleted while it is selected.
  platform::SelectGdiObject(dc, old);
}
