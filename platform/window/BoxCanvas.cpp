/*
 * Draws filled areas, one-pixel frames and anti-aliased text straight into a pixel buffer that the
 * caller owns, clipping to its width and height. Text goes through one FreeType face shared by the
 * process: Advance measures a character, Glyph blends it in and answers the same step, so callers
 * can lay out text before drawing it.
 */
#include "platform/window/BoxCanvas.h"

#include <algorithm>

#include "platform/glyph/FontFace.h"
#include "platform/glyph/FreeType.h"

namespace platform::window_detail {
namespace {

constexpr int kFontPixels = 14;

// Loaded once and kept for the process; the boxes draw on the main thread only.
FT_Face BoxFace() {
  // A failed load is kept as null too and not tried again; the text calls then step 7 pixels a
  // character and draw nothing.
  static FT_Face face = [] {
    FontFile file = ResolveFontFace("\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ Ｐゴシック
    FT_Face made = file.path.empty() ? nullptr : OpenFreeTypeFace(file.path, file.index);
    if (made != nullptr) FT_Set_Pixel_Sizes(made, 0, kFontPixels);
    return made;
  }();
  return face;
}

// Mixes the three colour bytes by coverage a: 0 keeps dst, 255 gives src, and black over 0xF0 at
// 128 gives 240 * 127 / 255 = 119. The top byte comes out 0.
uint32_t Blend(uint32_t dst, uint32_t src, unsigned a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned d = (dst >> shift) & 0xFF;
    unsigned s = (src >> shift) & 0xFF;
    out |= ((s * a + d * (255 - a)) / 255) << shift;
  }
  return out;
}

}  // namespace

// Right and bottom are exclusive. Clipping here lets callers pass rectangles that reach outside
// the picture; an empty one paints nothing.
void Canvas::Fill(const Rect& r, uint32_t colour) {
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, h_); ++y) {
    for (int x = std::max(r.left, 0); x < std::min(r.right, w_); ++x) px_[static_cast<size_t>(y) * w_ + x] = colour;
  }
}

void Canvas::Frame(const Rect& r, uint32_t colour) {
  Fill({r.left, r.top, r.right, r.top + 1}, colour);
  Fill({r.left, r.bottom - 1, r.right, r.bottom}, colour);
  Fill({r.left, r.top, r.left + 1, r.bottom}, colour);
  Fill({r.right - 1, r.top, r.right, r.bottom}, colour);
}

int Canvas::Advance(char32_t c) {
  FT_Face face = BoxFace();
  if (face == nullptr || FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return kFontPixels / 2;
  // FreeType counts advances in 64ths of a pixel, so 448 becomes 7.
  return static_cast<int>(face->glyph->advance.x >> 6);
}

int Canvas::Glyph(char32_t c, int x, int baseline, uint32_t colour) {
  FT_Face face = BoxFace();
  if (face == nullptr || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return kFontPixels / 2;
  const FT_Bitmap& bm = face->glyph->bitmap;
  int left = x + face->glyph->bitmap_left;
  int top = baseline - face->glyph->bitmap_top;
  for (unsigned row = 0; row < bm.rows; ++row) {
    for (unsigned col = 0; col < bm.width; ++col) {
      int px = left + static_cast<int>(col);
      int py = top + static_cast<int>(row);
      if (px < 0 || py < 0 || px >= w_ || py >= h_) continue;
      unsigned a = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
      uint32_t& dst = px_[static_cast<size_t>(py) * w_ + px];
      dst = Blend(dst, colour, a);
    }
  }
  return static_cast<int>(face->glyph->advance.x >> 6);
}

int Canvas::TextWidth(const std::u32string& text) {
  int w = 0;
  for (char32_t c : text) w += Advance(c);
  return w;
}

}  // namespace platform::window_detail
