/*
 * Checks glyph outline queries made through a memory device context, first against a fake glyph
 * source with predictable coverage, then against the installed font. FontDc holds the context and
 * font for one test, and its Gray4 helper asks for the size before it fetches the bits. The fake
 * tests declare ScopedFakeGlyphs before FontDc, so the fake is in place when the font is created
 * and outlives it. The RealFont tests install no fake, so they check ranges and relations instead
 * of exact pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/glyph/Glyph.h"
#include "support/FakeGlyphSource.h"

namespace {

using namespace platform;
using velune_test::FakeGlyphSource;
using velune_test::ScopedFakeGlyphs;

const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

// A memory DC with a font selected; undone in the destructor.
struct FontDc {
  explicit FontDc(int height, int weight = 500, const std::string& face = kGothic) {
    dc = CreateCompatibleDc(nullptr);
    font = CreateGdiFont(height, 0, 0, 0, weight, false, false, false, kShiftJisCharset, 0, 0, 0, 0, face);
    old = SelectGdiObject(dc, font);
  }
  ~FontDc() {
    // Puts the previous object back first, so the font is no longer selected in the context when
    // it is deleted.
    SelectGdiObject(dc, old);
    EXPECT_TRUE(DeleteGdiObject(font));
    DeleteDc(dc);
  }
  // Makes the usual two calls: a null buffer of size 0 gets the byte count, then a second call
  // fills a buffer of that size. The result is empty both on kGdiError and for a glyph without
  // bits, so a caller that must tell them apart has to call the API itself.
  std::vector<uint8_t> Gray4(unsigned code, GlyphMetric* gm) {
    uint32_t size = GetGlyphOutlineSjis(dc, code, kGlyphGray4, gm, 0, nullptr, &kIdentityMat2);
    if (size == kGdiError) return {};
    // One guard byte follows the bits. The second call is told size, not size + 1, so a changed
    // 0xEE means it wrote too far. The extra byte also keeps buf.data() usable when size is 0.
    std::vector<uint8_t> buf(size + 1, 0xEE);
    EXPECT_EQ(GetGlyphOutlineSjis(dc, code, kGlyphGray4, gm, size, buf.data(), &kIdentityMat2), size);
    EXPECT_EQ(buf[size], 0xEE) << "wrote past the size it answered";
    buf.resize(size);
    return buf;
  }
  Dc dc;
  GdiFont* font;
  GdiObject* old;
};

TEST(GlyphOutlineTest, Gray4LevelsRowsPaddedToFourBytes) {
  ScopedFakeGlyphs fake;
  FontDc f(24);
  // 0x82A2 is 33442, which leaves 2 when divided by 5 and 1 when divided by 3.
  const unsigned code = 0x82A2;  // い: box 4 + 0x82A2 % 5 = 6 wide, 6 + 0x82A2 % 3 = 7 high
  GlyphMetric gm;
  std::vector<uint8_t> bits = f.Gray4(code, &gm);
  ASSERT_EQ(gm.blackBoxX, 6u);
  ASSERT_EQ(gm.blackBoxY, 7u);
  EXPECT_EQ(gm.originX, 1);
  EXPECT_EQ(gm.originY, 15);
  EXPECT_EQ(gm.cellIncX, 24);
  // Each row of 6 levels is rounded up to a multiple of 4, so 8 bytes times 7 rows gives 56.
  ASSERT_EQ(bits.size(), 8u * 7u);  // pitch 8
  for (unsigned r = 0; r < 7; ++r) {
    for (unsigned c = 0; c < 6; ++c) EXPECT_EQ(bits[r * 8 + c], FakeGlyphSource::Gray4(code, r, c)) << r << "," << c;
    EXPECT_EQ(bits[r * 8 + 6], 0) << "padding of row " << r;
    EXPECT_EQ(bits[r * 8 + 7], 0) << "padding of row " << r;
  }
}

TEST(GlyphOutlineTest, OtherDepthsScaleTheSameCoverage) {
  ScopedFakeGlyphs fake;
  GlyphImage full;
  full.metric.blackBoxX = 2;
  full.metric.blackBoxY = 1;
  // 64 is full coverage and 32 is half. The gray formats divide this down to maxima of 4, 16 and
  // 64. Mono packs one bit per pixel from the top bit, and 0xC0 shows that half coverage still
  // sets its pixel.
  full.levels = {64, 32};
  fake.source.Override(0x8250, full);
  FontDc f(24);
  GlyphMetric gm;
  uint8_t buf[4];
  struct Case {
    unsigned format;
    uint8_t first, second;
  } cases[] = {{kGlyphGray2, 4, 2}, {kGlyphGray4, 16, 8}, {kGlyphGray8, 64, 32}, {kGlyphMono, 0xC0, 0}};
  for (const Case& c : cases) {
    // Two gray bytes or one mono byte both pad to a row of 4, so the same buffer serves each
    // format.
    ASSERT_EQ(GetGlyphOutlineSjis(f.dc, 0x8250, c.format, &gm, 0, nullptr, &kIdentityMat2), 4u);
    ASSERT_EQ(GetGlyphOutlineSjis(f.dc, 0x8250, c.format, &gm, 4, buf, &kIdentityMat2), 4u);
    EXPECT_EQ(buf[0], c.first) << c.format;
    EXPECT_EQ(buf[1], c.second) << c.format;
  }
  // A metrics request has no bitmap, so 0 is its success value.
  EXPECT_EQ(GetGlyphOutlineSjis(f.dc, 0x8250, kGlyphMetrics, &gm, 0, nullptr, &kIdentityMat2), 0u);
}

TEST(GlyphOutlineTest, RefusesInvalidCodesSmallBuffersAndMissingMatrix) {
  ScopedFakeGlyphs fake;
  FontDc f(24);
  GlyphMetric gm;
  // These are a lead byte alone, trail bytes 00, 7F and FD outside the Shift-JIS range, 20 as a
  // lead byte, and two values wider than 16 bits.
  for (unsigned code : {0x81u, 0x8100u, 0x817Fu, 0x81FDu, 0x2082u, 0x10000u, 0x8141FFu})
    EXPECT_EQ(GetGlyphOutlineSjis(f.dc, code, kGlyphGray4, &gm, 0, nullptr, &kIdentityMat2), kGdiError) << std::hex << code;
  uint8_t small[4];
  // By the fake's box rule 0x82A0 is 4 wide and 8 high, so it needs 32 bytes and 4 are refused.
  EXPECT_EQ(GetGlyphOutlineSjis(f.dc, 0x82A0, kGlyphGray4, &gm, sizeof small, small, &kIdentityMat2), kGdiError);
  EXPECT_EQ(GetGlyphOutlineSjis(f.dc, 0x82A0, kGlyphGray4, &gm, 0, nullptr, nullptr), kGdiError);
  Mat2 twice = kIdentityMat2;
  // One changed field is enough to make the matrix scale, and such a matrix is refused instead of
  // being ignored.
  twice.m11.whole = 2;
  EXPECT_EQ(GetGlyphOutlineSjis(f.dc, 0x82A0, kGlyphGray4, &gm, 0, nullptr, &twice), kGdiError);
  EXPECT_NE(GetGlyphOutlineSjis(f.dc, 'A', kGlyphGray4, &gm, 0, nullptr, &kIdentityMat2), kGdiError);
  EXPECT_NE(GetGlyphOutlineSjis(f.dc, 0xB1, kGlyphGray4, &gm, 0, nullptr, &kIdentityMat2), kGdiError);  // ｱ
}

TEST(GlyphOutlineTest, BlankGlyphNeedsNoBuffer) {
  ScopedFakeGlyphs fake;
  FontDc f(24);
  GlyphMetric gm;
  // 0x8140 is the full-width space. A size of 0 is not an error here, and the metrics still carry
  // the advance a caller needs to move on.
  EXPECT_EQ(GetGlyphOutlineSjis(f.dc, 0x8140, kGlyphGray4, &gm, 0, nullptr, &kIdentityMat2), 0u);
  EXPECT_EQ(gm.blackBoxX, 1u);
  EXPECT_EQ(gm.cellIncX, 24);
}

// The real font: what GDI documents for a positive height and a gray outline.
TEST(GlyphOutlineRealFontTest, PositiveHeightIsTheCellAndGlyphsFitIt) {
  // With a positive height the request covers the whole cell, ascent plus descent, including
  // internal leading.
  FontDc f(24);
  TextMetric tm;
  ASSERT_TRUE(GetTextMetric(f.dc, &tm));
  EXPECT_EQ(tm.height, 24);
  EXPECT_EQ(tm.ascent + tm.descent, 24);
  EXPECT_GT(tm.ascent, 16);
  EXPECT_EQ(tm.weight, 500);
  EXPECT_EQ(tm.charSet, kShiftJisCharset);
  for (unsigned code : {0x82A0u, 0x8EA6u, 0x9F9Fu, 0x8740u, 0x819Fu}) {  // あ 示 ... ① ◆
    GlyphMetric gm;
    std::vector<uint8_t> bits = f.Gray4(code, &gm);
    ASSERT_FALSE(bits.empty()) << std::hex << code;
    // Rounds the width up to four bytes, for example 21 to 24.
    unsigned pitch = (gm.blackBoxX + 3) & ~3u;
    EXPECT_EQ(bits.size(), pitch * gm.blackBoxY);
    EXPECT_GE(gm.originX, 0);
    EXPECT_LE(gm.originX + static_cast<int>(gm.blackBoxX), 32);
    // originY is measured up from the baseline, so ascent minus originY is the glyph's top row
    // within the cell. It must not be negative, and the box must end within 32 rows.
    EXPECT_GE(tm.ascent - gm.originY, 0);
    EXPECT_LE(tm.ascent - gm.originY + static_cast<int>(gm.blackBoxY), 32);
    EXPECT_EQ(gm.cellIncX, tm.height - tm.internalLeading) << "a full-width character advances by the em";
    unsigned maxLevel = 0;
    for (uint8_t b : bits) maxLevel = std::max<unsigned>(maxLevel, b);
    // Gray4 levels run from 0 to 16, which makes 17 levels and not 16.
    EXPECT_LE(maxLevel, 16u);
    EXPECT_GE(maxLevel, 15u) << "a Gothic stroke is fully covered somewhere";
  }
}

TEST(GlyphOutlineRealFontTest, WeightFiveHundredDrawsLikeFourHundredAndBoldDiffers) {
  FontDc medium(24, 500), regular(24, 400), bold(24, 700);
  GlyphMetric a, b, c;
  std::vector<uint8_t> m = medium.Gray4(0x8EA6, &a);
  std::vector<uint8_t> r = regular.Gray4(0x8EA6, &b);
  std::vector<uint8_t> d = bold.Gray4(0x8EA6, &c);
  // Compares the complete bitmaps, so weight 500 must not be thickened at all relative to 400.
  EXPECT_EQ(m, r);
  EXPECT_EQ(a.blackBoxX, b.blackBoxX);
  EXPECT_NE(m, d);
}

TEST(GlyphOutlineRealFontTest, NegativeHeightIsTheEmAndAddsLeading) {
  FontDc f(-24);
  TextMetric tm;
  ASSERT_TRUE(GetTextMetric(f.dc, &tm));
  EXPECT_GE(tm.height, 24);
  // With a negative height the em is fixed at 24 and the cell grows around it. A cell of 28 would
  // mean an internal leading of 4.
  EXPECT_EQ(tm.internalLeading, tm.height - 24);
}

}  // namespace
