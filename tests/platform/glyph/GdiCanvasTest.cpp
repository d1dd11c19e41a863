/*
 * Checks drawing into memory bitmaps: fills, copies, stretched images and text are drawn through a
 * device context, then read back from the section's memory or with GetDcPixel. The two views
 * differ in row order: a section of positive height keeps its bottom row first, while GetDcPixel
 * counts y from the top. Canvas holds the context and bitmap for a test, and DrawTextTest adds
 * fake glyphs of known size, so that extents and ink can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/glyph/Glyph.h"
#include "support/FakeGlyphSource.h"

namespace {

using namespace platform;

// Sets the size alone; the tests rely on the defaults of the other fields, which describe an
// uncompressed 32-bit image.
BitmapInfoHeader Header(int w, int h) {
  BitmapInfoHeader hdr;
  hdr.width = w;
  hdr.height = h;
  return hdr;
}

// A memory DC with a DIB section of the given header selected.
struct Canvas {
  explicit Canvas(int w, int h) {
    dc = CreateCompatibleDc(nullptr);
    bitmap = CreateDibSection(dc, Header(w, h), kDibRgbColors, &bits);
    old = SelectGdiObject(dc, bitmap);
  }
  // The order matters: a bitmap that is still selected cannot be deleted, so the old one goes back
  // into the context first.
  ~Canvas() {
    SelectGdiObject(dc, old);
    DeleteGdiObject(bitmap);
    DeleteDc(dc);
  }
  uint32_t* Pixels() { return static_cast<uint32_t*>(bits); }
  Dc dc;
  GdiBitmap* bitmap;
  GdiObject* old;
  void* bits = nullptr;
};

TEST(GdiCanvasTest, BottomUpSectionStoresTheTopRowLast) {
  Canvas c(4, 3);
  ASSERT_NE(c.bits, nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c.Pixels()[i], 0u);
  GdiBrush* red = CreateSolidBrush(MakeRgb(255, 0, 0));
  // Right and bottom are exclusive: the rectangle covers columns 1 and 2 of row 0.
  EXPECT_TRUE(FillRect(c.dc, Rect{1, 0, 3, 1}, red));
  // Row 0 on screen is the last row in memory; the colour lands as 0x00RRGGBB.
  EXPECT_EQ(c.Pixels()[2 * 4 + 0], 0u);
  EXPECT_EQ(c.Pixels()[2 * 4 + 1], 0x00FF0000u);
  EXPECT_EQ(c.Pixels()[2 * 4 + 2], 0x00FF0000u);
  EXPECT_EQ(c.Pixels()[2 * 4 + 3], 0u);
  EXPECT_EQ(GetDcPixel(c.dc, 1, 0), 0x00FF0000u);
  // Of rows 2 to 8 only row 2 exists. It is the bottom row on screen and so the first in memory,
  // at indices 0 to 3.
  EXPECT_TRUE(FillRect(c.dc, Rect{-5, 2, 50, 9}, red));  // clipped to the bitmap
  for (int x = 0; x < 4; ++x) EXPECT_EQ(c.Pixels()[x], 0x00FF0000u);
  EXPECT_TRUE(DeleteGdiObject(red));
}

TEST(GdiCanvasTest, SectionRefusesWhatIsNotThirtyTwoBitRgb) {
  Dc dc = CreateCompatibleDc(nullptr);
  // Starts as a non-null value, so that the null checked below shows that a refused call clears
  // it.
  void* bits = reinterpret_cast<void*>(1);
  struct Case {
    int w, h, bitCount, compression;
  } cases[] = {{0, 4, 32, 0}, {-4, 4, 32, 0}, {4, 0, 32, 0}, {4, 4, 24, 0}, {4, 4, 32, 3}, {1 << 20, 1 << 20, 32, 0}};
  for (const Case& k : cases) {
    BitmapInfoHeader h = Header(k.w, k.h);
    h.bitCount = static_cast<uint16_t>(k.bitCount);
    h.compression = static_cast<uint32_t>(k.compression);
    EXPECT_EQ(CreateDibSection(dc, h, kDibRgbColors, &bits), nullptr) << k.w << "x" << k.h;
    EXPECT_EQ(bits, nullptr);
  }
  // A negative height asks for rows stored from the top, so the pixel at 0, 0 is the first in
  // memory.
  GdiBitmap* topDown = CreateDibSection(dc, Header(2, -2), kDibRgbColors, &bits);
  ASSERT_NE(topDown, nullptr);
  GdiObject* old = SelectGdiObject(dc, topDown);
  GdiBrush* blue = CreateSolidBrush(MakeRgb(0, 0, 255));
  FillRect(dc, Rect{0, 0, 1, 1}, blue);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0x000000FFu);
  EXPECT_FALSE(DeleteGdiObject(topDown)) << "still selected";
  SelectGdiObject(dc, old);
  EXPECT_TRUE(DeleteGdiObject(topDown));
  DeleteGdiObject(blue);
  DeleteDc(dc);
}

TEST(GdiCanvasTest, BitBltCopiesAndClips) {
  Canvas src(3, 2), dst(3, 2);
  GdiBitmap* mem = CreateCompatibleBitmap(src.dc, 3, 2);
  ASSERT_NE(mem, nullptr);
  for (int i = 0; i < 6; ++i) src.Pixels()[i] = 0x100u + static_cast<uint32_t>(i);
  // Shifted right by one, the source's last column falls outside the target and column 0 keeps its
  // zero.
  EXPECT_TRUE(BitBlt(dst.dc, 1, 0, 3, 2, src.dc, 0, 0, kSrcCopy));
  // Memory rows bottom first: on screen (x, y) holds source (x - 1, y).
  EXPECT_EQ(GetDcPixel(dst.dc, 0, 0), 0u);
  EXPECT_EQ(GetDcPixel(dst.dc, 1, 0), GetDcPixel(src.dc, 0, 0));
  EXPECT_EQ(GetDcPixel(dst.dc, 2, 1), GetDcPixel(src.dc, 1, 1));
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, 0x00EE0086));
  EXPECT_TRUE(DeleteGdiObject(mem));
}

TEST(GdiCanvasTest, StretchDibitsShowsBottomUpImagesUpright) {
  Canvas c(4, 4);
  // A 2 x 2 bottom-up image: memory row 0 is the picture's bottom row.
  const uint32_t image[4] = {0xB0, 0xB1, 0xA0, 0xA1};  // bottom: B0 B1, top: A0 A1
  // The answer is the number of rows drawn. Each source pixel becomes a 2 x 2 block, with A0 and
  // A1, the last row in memory, on top.
  EXPECT_EQ(StretchDibits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, image, Header(2, 2), kDibRgbColors, kSrcCopy), 4);
  const uint32_t expect[4][4] = {{0xA0, 0xA0, 0xA1, 0xA1}, {0xA0, 0xA0, 0xA1, 0xA1}, {0xB0, 0xB0, 0xB1, 0xB1}, {0xB0, 0xB0, 0xB1, 0xB1}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetDcPixel(c.dc, x, y), expect[y][x]) << x << "," << y;
  // The source rectangle counts from the bottom row: (0, 0, 2, 1) is the bottom row.
  EXPECT_EQ(StretchDibits(c.dc, 0, 0, 2, 1, 0, 0, 2, 1, image, Header(2, 2), kDibRgbColors, kSrcCopy), 1);
  EXPECT_EQ(GetDcPixel(c.dc, 0, 0), 0xB0u);
  EXPECT_EQ(GetDcPixel(c.dc, 1, 0), 0xB1u);
  // A negative destination width mirrors.
  StretchDibits(c.dc, 1, 3, -2, 1, 0, 1, 2, 1, image, Header(2, 2), kDibRgbColors, kSrcCopy);
  // Starting at x 1 with width -2, the image runs leftwards: A0 lands in column 1 and A1 in column
  // 0.
  EXPECT_EQ(GetDcPixel(c.dc, 0, 3), 0xA1u);
  EXPECT_EQ(GetDcPixel(c.dc, 1, 3), 0xA0u);
  EXPECT_EQ(StretchDibits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, image, Header(0, 2), kDibRgbColors, kSrcCopy), 0);
}

TEST(GdiCanvasTest, BitmapInfoHeaderBytesRoundTrip) {
  BitmapInfoHeader h = Header(160, 120);
  uint8_t bytes[40];
  WriteBitmapInfoHeader(h, bytes);
  // The numbers are stored low byte first, beginning with the header's own size of 40; the entries
  // not written out are zero.
  const uint8_t golden[40] = {40, 0, 0, 0, 160, 0, 0, 0, 120, 0, 0, 0, 1, 0, 32, 0};
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], golden[i]) << i;
  BitmapInfoHeader back = ReadBitmapInfoHeader(bytes);
  EXPECT_EQ(back.width, 160);
  EXPECT_EQ(back.height, 120);
  EXPECT_EQ(back.bitCount, 32);
}

// Text with the fake glyphs: every single-byte advance is 12, double-byte 24, cells 16 high.
class DrawTextTest : public ::testing::Test {
 protected:
  DrawTextTest() : canvas(200, 60) {
    font = CreateGdiFont(16, 0, 0, 0, 400, false, false, false, kShiftJisCharset, 0, 0, 0, 0, "x");
    oldFont = SelectGdiObject(canvas.dc, font);
    SetTextColor(canvas.dc, MakeRgb(255, 255, 255));
    SetBkColor(canvas.dc, MakeRgb(0, 0, 255));
  }
  ~DrawTextTest() override {
    SelectGdiObject(canvas.dc, oldFont);
    DeleteGdiObject(font);
  }
  // The leftmost column of ink or background in row range [top, bottom).
  int FirstColumn(int top, int bottom) {
    for (int x = 0; x < 200; ++x)
      for (int y = top; y < bottom; ++y)
        if (GetDcPixel(canvas.dc, x, y) != 0) return x;
    return -1;
  }
  // Declared first, so it is in place before the constructor makes the font and is removed after
  // the canvas is gone.
  velune_test::ScopedFakeGlyphs fake;
  Canvas canvas;
  GdiFont* font;
  GdiObject* oldFont;
};

TEST_F(DrawTextTest, CentredOpaqueLineFillsItsExtentWithTheBackground) {
  Rect r{0, 0, 200, 60};
  // A length of -1 takes the text up to its terminator. The line is 24 wide, so it starts at (200
  // - 24) / 2 = 88.
  EXPECT_EQ(DrawTextSjis(canvas.dc, "ab", -1, &r, kDtCenter), 16);
  // Two characters of 12: the line spans x 88..111 and rows 0..15.
  EXPECT_EQ(GetDcPixel(canvas.dc, 87, 0), 0u);
  EXPECT_EQ(GetDcPixel(canvas.dc, 88, 0), 0x000000FFu);
  EXPECT_EQ(GetDcPixel(canvas.dc, 111, 15), 0x000000FFu);
  EXPECT_EQ(GetDcPixel(canvas.dc, 112, 0), 0u);
  EXPECT_EQ(GetDcPixel(canvas.dc, 88, 16), 0u);
}

TEST_F(DrawTextTest, TransparentInkSitsOnTheBaselineAtFullLevel) {
  SetBkMode(canvas.dc, kBkTransparent);
  Rect r{10, 0, 200, 60};
  DrawTextSjis(canvas.dc, "a", 1, &r, kDtLeft | kDtNoPrefix);
  // Ascent 14, origin y 15: the box starts one row above the cell; level 16 is the text colour.
  const unsigned code = 'a';
  // For 'a', code 97, the box is 4 + 2 = 6 wide and 6 + 1 = 7 high. Row 0 would fall at y -1, so
  // the check starts with row 1.
  const unsigned w = 4 + code % 5;
  for (unsigned row = 1; row < 6 + code % 3; ++row)
    for (unsigned col = 0; col < w; ++col) {
      unsigned level = velune_test::FakeGlyphSource::Gray4(code, row, col);
      uint32_t px = GetDcPixel(canvas.dc, static_cast<int>(11 + col), static_cast<int>(row - 1));
      // Coverage level / 16 of the way from black to white, rounded.
      uint32_t grey = (255 * level * 4 + 32) / 64;
      EXPECT_EQ(px, grey * 0x010101u) << row << "," << col;
    }
}

TEST_F(DrawTextTest, LinesWordBreaksEllipsisAndMeasuring) {
  Rect calc{0, 0, 200, 60};
  // "\x82\xa0" is a double-byte character of advance 24.
  EXPECT_EQ(DrawTextSjis(canvas.dc, "ab\ncd e", -1, &calc, kDtCalcRect), 32);
  EXPECT_EQ(calc.right, 48);
  EXPECT_EQ(calc.bottom, 32);
  Rect narrow{0, 0, 40, 60};
  // "ab cd" needs 60 and has 40, so it breaks at the space; the reported width shrinks to the 24
  // of the longest line.
  EXPECT_EQ(DrawTextSjis(canvas.dc, "ab cd", -1, &narrow, kDtCalcRect | kDtWordBreak), 32);
  EXPECT_EQ(narrow.right, 24);
  Rect wide{0, 0, 60, 60};
  // Three characters of 24 need 72 and have 60: double-byte text breaks between characters,
  // without a space.
  EXPECT_EQ(DrawTextSjis(canvas.dc, "\x82\xa0\x82\xa0\x82\xa0", -1, &wide, kDtCalcRect | kDtWordBreak), 32);
  Rect cut{0, 0, 40, 60};
  EXPECT_EQ(DrawTextSjis(canvas.dc, "abcdef", -1, &cut, kDtCalcRect | kDtEndEllipsis), 16);
  EXPECT_EQ(cut.right, 36) << "three dots only, nothing of the text fits beside them";
  Rect single{0, 0, 200, 50};
  // The newline starts no second line here. Centred in 50 rows, the cell begins at (50 - 16) / 2 =
  // 17, and the answer is its lower edge, 17 + 16 = 33.
  EXPECT_EQ(DrawTextSjis(canvas.dc, "a\nb", -1, &single, kDtSingleLine | kDtVCenter), 33);
  EXPECT_EQ(FirstColumn(0, 16), -1);
  EXPECT_EQ(FirstColumn(17, 33), 0);
}

}  // namespace
