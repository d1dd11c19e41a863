/*
 * Keeps device contexts in memory, selects bitmaps, fonts and brushes into them, and fills or
 * copies 32-bit pixels on the CPU. A context is born with stock objects it owns; its current
 * bitmap, font and brush are borrowed pointers, so callers keep ownership of what they create and
 * select. Two kinds of bookkeeping guard deletion: a bitmap remembers the one context holding it,
 * while fonts and brushes count their selections. Drawing reaches pixels through GdiBitmap::Row,
 * which hides the row order, and clips to the bitmap's bounds.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/glyph/GdiObjects.h"

namespace platform {
namespace {

// Large enough for any picture the system makes, small enough to refuse nonsense headers.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

// Reading byte by byte gives little-endian values on any host and needs no alignment. The top byte
// is widened first because shifting an int of 0x80 or more by 24 would run into the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Zero-filled pixels, or null for an empty size, one over the limit, or no memory. The product is
// taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the check.
std::unique_ptr<GdiBitmap> NewBitmap(int width, int height, bool bottomUp) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels) return nullptr;
  auto bm = std::make_unique<GdiBitmap>();
  try {
    bm->storage.assign(static_cast<size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  bm->width = width;
  bm->height = height;
  bm->pitch = width;
  bm->bottomUp = bottomUp;
  // Points into the bitmap's own vector, so storage must not be resized while the bitmap is in
  // use.
  bm->pixels = bm->storage.data();
  return bm;
}

}  // namespace

// The caller must supply 40 readable bytes. Fixed offsets keep struct padding out of the format,
// and the signed casts preserve a negative height, which marks a picture stored top row first.
BitmapInfoHeader ReadBitmapInfoHeader(const uint8_t* b) {
  BitmapInfoHeader h;
  h.size = Get32(b);
  h.width = static_cast<int32_t>(Get32(b + 4));
  h.height = static_cast<int32_t>(Get32(b + 8));
  h.planes = Get16(b + 12);
  h.bitCount = Get16(b + 14);
  h.compression = Get32(b + 16);
  h.sizeImage = Get32(b + 20);
  h.xPelsPerMeter = static_cast<int32_t>(Get32(b + 24));
  h.yPelsPerMeter = static_cast<int32_t>(Get32(b + 28));
  h.clrUsed = Get32(b + 32);
  h.clrImportant = Get32(b + 36);
  return h;
}

// The inverse of ReadBitmapInfoHeader; it fills exactly 40 bytes at b.
void WriteBitmapInfoHeader(const BitmapInfoHeader& h, uint8_t* b) {
  Put32(b, h.size);
  Put32(b + 4, static_cast<uint32_t>(h.width));
  Put32(b + 8, static_cast<uint32_t>(h.height));
  Put16(b + 12, h.planes);
  Put16(b + 14, h.bitCount);
  Put32(b + 16, h.compression);
  Put32(b + 20, h.sizeImage);
  Put32(b + 24, static_cast<uint32_t>(h.xPelsPerMeter));
  Put32(b + 28, static_cast<uint32_t>(h.yPelsPerMeter));
  Put32(b + 32, h.clrUsed);
  Put32(b + 36, h.clrImportant);
}

// A new context draws into a 1x1 bitmap until a larger one is selected. The stock flags make
// DeleteGdiObject leave these objects alone, as the context's unique_ptrs free them.
static Dc NewDc() {
  auto* dc = new DeviceContext;
  dc->stockBitmap = NewBitmap(1, 1, false);
  dc->stockFont = std::make_unique<GdiFont>(LogFont());
  dc->stockBrush = std::make_unique<GdiBrush>();
  dc->stockBrush->color = MakeRgb(255, 255, 255);
  dc->stockBitmap->stock = true;
  dc->stockFont->stock = true;
  dc->stockBrush->stock = true;
  dc->bitmap = dc->stockBitmap.get();
  // Marked as held like any other bitmap, so no second context can select it while it is current
  // here.
  dc->bitmap->selectedInto = dc;
  dc->font = dc->stockFont.get();
  dc->brush = dc->stockBrush.get();
  return dc;
}

Dc CreateCompatibleDc(Dc) { return NewDc(); }

// Draws straight into the caller's pixels without a copy, so they must outlive the context. The
// bitmap's storage stays empty, and deleting the context therefore frees none of them.
Dc CreateSurfaceDc(uint32_t* pixels, int width, int height, int pitchInPixels) {
  if (!pixels || width <= 0 || height <= 0 || pitchInPixels < width) return nullptr;
  Dc dc = NewDc();
  auto surface = std::make_unique<GdiBitmap>();
  surface->width = width;
  surface->height = height;
  surface->pitch = pitchInPixels;
  surface->pixels = pixels;
  surface->selectedInto = dc;
  surface->stock = true;
  // This frees the 1x1 bitmap from NewDc while dc->bitmap still points at it, so the pointer has
  // to be renewed at once.
  dc->stockBitmap = std::move(surface);
  dc->bitmap = dc->stockBitmap.get();
  return dc;
}

// Selected objects outlive the context, so their marks are undone first. A bitmap left pointing at
// a dead context could be neither deleted nor selected elsewhere.
bool DeleteDc(Dc dc) {
  if (!dc) return false;
  if (dc->bitmap && dc->bitmap != dc->stockBitmap.get()) dc->bitmap->selectedInto = nullptr;
  if (dc->font && dc->font != dc->stockFont.get()) --dc->font->selectCount;
  if (dc->brush && dc->brush != dc->stockBrush.get()) --dc->brush->selectCount;
  delete dc;
  return true;
}

// Accepts uncompressed 32-bit pictures only. *bits is cleared before the checks, so it is null
// after a failure, and INT32_MIN is refused because its negation overflows.
GdiBitmap* CreateDibSection(Dc, const BitmapInfoHeader& header, unsigned usage, void** bits) {
  if (bits) *bits = nullptr;
  if (usage != kDibRgbColors || header.bitCount != 32 || header.compression != 0 || header.width <= 0 ||
      header.height == 0 || header.height == INT32_MIN)
    return nullptr;
  int height = header.height > 0 ? header.height : -header.height;
  // A positive height means bottom row first: with height 480, *bits points at row 479 of the
  // picture; with -480, at row 0.
  auto bm = NewBitmap(header.width, height, header.height > 0);
  if (!bm) return nullptr;
  if (bits) *bits = bm->pixels;
  return bm.release();
}

GdiBitmap* CreateCompatibleBitmap(Dc, int width, int height) { return NewBitmap(width, height, false).release(); }

GdiBrush* CreateSolidBrush(ColorRef color) {
  auto* brush = new GdiBrush;
  brush->color = color & 0xFFFFFF;
  return brush;
}

// Returns the object that was selected before, so the caller can put it back. A bitmap fits into
// one context at a time and is refused if another holds it; fonts and brushes may be shared.
GdiObject* SelectGdiObject(Dc dc, GdiObject* object) {
  if (!dc || !object) return nullptr;
  if (auto* bm = dynamic_cast<GdiBitmap*>(object)) {
    if (bm->selectedInto && bm->selectedInto != dc) return nullptr;
    GdiBitmap* old = dc->bitmap;
    // The old bitmap is released before the new one is marked. In the other order, reselecting the
    // current bitmap would leave it marked as free.
    if (old) old->selectedInto = nullptr;
    bm->selectedInto = dc;
    dc->bitmap = bm;
    return old;
  }
  if (auto* font = dynamic_cast<GdiFont*>(object)) {
    GdiFont* old = dc->font;
    // The context's own stock font is left out of the count. Reselecting the current font takes
    // one off and adds one, so the count stays right.
    if (old != dc->stockFont.get()) --old->selectCount;
    if (font != dc->stockFont.get()) ++font->selectCount;
    dc->font = font;
    return old;
  }
  if (auto* brush = dynamic_cast<GdiBrush*>(object)) {
    GdiBrush* old = dc->brush;
    if (old != dc->stockBrush.get()) --old->selectCount;
    if (brush != dc->stockBrush.get()) ++brush->selectCount;
    dc->brush = brush;
    return old;
  }
  return nullptr;
}

// Stock objects report success but stay alive. A selected object is refused, since a context still
// points at it.
bool DeleteGdiObject(GdiObject* object) {
  if (!object) return false;
  auto* bitmap = dynamic_cast<GdiBitmap*>(object);
  auto* font = dynamic_cast<GdiFont*>(object);
  auto* brush = dynamic_cast<GdiBrush*>(object);
  if ((bitmap && bitmap->stock) || (font && font->stock) || (brush && brush->stock)) return true;
  if (bitmap && bitmap->selectedInto) return false;
  if (font && font->selectCount > 0) return false;
  if (brush && brush->selectCount > 0) return false;
  delete object;
  return true;
}

// The casts choose the GdiObject overload; without them each of these functions would call itself
// without end.
GdiObject* SelectGdiObject(Dc dc, GdiFont* font) { return SelectGdiObject(dc, static_cast<GdiObject*>(font)); }
GdiObject* SelectGdiObject(Dc dc, GdiBitmap* bm) { return SelectGdiObject(dc, static_cast<GdiObject*>(bm)); }
GdiObject* SelectGdiObject(Dc dc, GdiBrush* brush) { return SelectGdiObject(dc, static_cast<GdiObject*>(brush)); }
bool DeleteGdiObject(GdiFont* font) { return DeleteGdiObject(static_cast<GdiObject*>(font)); }
bool DeleteGdiObject(GdiBitmap* bm) { return DeleteGdiObject(static_cast<GdiObject*>(bm)); }
bool DeleteGdiObject(GdiBrush* brush) { return DeleteGdiObject(static_cast<GdiObject*>(brush)); }

// The right and bottom edges are exclusive, and a rectangle wholly outside the bitmap still
// returns true.
bool FillRect(Dc dc, const Rect& rect, GdiBrush* brush) {
  if (!dc || !dc->bitmap || !brush) return false;
  GdiBitmap* bm = dc->bitmap;
  int left = std::max(rect.left, 0);
  int top = std::max(rect.top, 0);
  int right = std::min(rect.right, bm->width);
  int bottom = std::min(rect.bottom, bm->height);
  uint32_t pixel = ColorRefToPixel(brush->color);
  // std::fill needs an end that is not before its start. With left 50 and right clipped to 40, the
  // end is raised to 50 and nothing is written.
  for (int y = top; y < bottom; ++y) std::fill(bm->Row(y) + left, bm->Row(y) + std::max(left, right), pixel);
  return true;
}

// Each pixel is checked against both bitmaps, so parts outside either one leave the destination as
// it was. Zero or negative extents copy nothing and still succeed.
bool BitBlt(Dc dst, int x, int y, int width, int height, Dc src, int srcX, int srcY, uint32_t rop) {
  if (!dst || !src || !dst->bitmap || !src->bitmap || rop != kSrcCopy) return false;
  GdiBitmap* d = dst->bitmap;
  GdiBitmap* s = src->bitmap;
  for (int row = 0; row < height; ++row) {
    int dy = y + row;
    int sy = srcY + row;
    if (dy < 0 || dy >= d->height || sy < 0 || sy >= s->height) continue;
    for (int col = 0; col < width; ++col) {
      int dx = x + col;
      int sx = srcX + col;
      if (dx < 0 || dx >= d->width || sx < 0 || sx >= s->width) continue;
      d->Row(dy)[dx] = s->Row(sy)[sx];
    }
  }
  return true;
}

int StretchDibits(Dc dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BitmapInfoHeader& header, unsigned usage,
                  uint32_t rop) {
  if (!dc || !dc->bitmap || !bits || usage != kDibRgbColors || rop != kSrcCopy || header.bitCount != 32 ||
      header.compression != 0 || header.width <= 0 || header.height == 0 || header.height == INT32_MIN ||
      width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
    return 0;
  GdiBitmap* d = dc->bitmap;
  const int imageHeight = header.height > 0 ? header.height : -header.height;
  const bool bottomUp = header.height > 0;
  const auto* pixels = static_cast<const uint32_t*>(bits);
  // A negative extent on one side only mirrors the picture along that axis.
  const bool mirrorX = (width < 0) != (srcWidth < 0);
  const bool mirrorY = (height < 0) != (srcHeight < 0);
  // With a negative width x is the rightmost column: x = 10 and width = -4 cover columns 7 to 10.
  // The other three edges follow the same rule.
  const int dLeft = width < 0 ? x + width + 1 : x;
  const int dTop = height < 0 ? y + height + 1 : y;
  const int dw = width < 0 ? -width : width;
  const int dh = height < 0 ? -height : height;
  const int sLeft = srcWidth < 0 ? srcX + srcWidth + 1 : srcX;
  const int sBottomRow = srcHeight < 0 ? srcY + srcHeight + 1 : srcY;
  const int sw = srcWidth < 0 ? -srcWidth : srcWidth;
  const int sh = srcHeight < 0 ? -srcHeight : srcHeight;
  for (int row = 0; row < dh; ++row) {
    int dy = dTop + row;
    if (dy < 0 || dy >= d->height) continue;
    // Stretching 2 source rows to 4 gives i = 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored. The 64-bit
    // product keeps large extents from overflowing.
    int i = static_cast<int>(int64_t{mirrorY ? dh - 1 - row : row} * sh / dh);
    // The source rectangle is measured from the picture's bottom row for bottom-up images.
    int imageRowFromTop = bottomUp ? imageHeight - 1 - (sBottomRow + (sh - 1 - i)) : sBottomRow + i;
    if (imageRowFromTop < 0 || imageRowFromTop >= imageHeight) continue;
    // For a bottom-up picture of 10 rows with srcY = 0 and srcHeight = 4, i = 0 is row 6 from the
    // top and row 3 in memory.
    size_t memRow = bottomUp ? static_cast<size_t>(imageHeight - 1 - imageRowFromTop) : imageRowFromTop;
    const uint32_t* srcRow = pixels + memRow * header.width;
    uint32_t* dstRow = d->Row(dy);
    for (int col = 0; col < dw; ++col) {
      int dx = dLeft + col;
      if (dx < 0 || dx >= d->width) continue;
      int j = static_cast<int>(int64_t{mirrorX ? dw - 1 - col : col} * sw / dw);
      int sx = sLeft + j;
      if (sx < 0 || sx >= header.width) continue;
      dstRow[dx] = srcRow[sx];
    }
  }
  // The full destination height, including rows that were clipped away.
  return dh;
}

// Outside the bitmap the result is 0, the same value as a black pixel.
uint32_t GetDcPixel(Dc dc, int x, int y) {
  if (!dc || !dc->bitmap || x < 0 || y < 0 || x >= dc->bitmap->width || y >= dc->bitmap->height) return 0;
  return dc->bitmap->Row(y)[x];
}

int GetDcWidth(Dc dc) { return dc && dc->bitmap ? dc->bitmap->width : 0; }
int GetDcHeight(Dc dc) { return dc && dc->bitmap ? dc->bitmap->height : 0; }

// The previous colour is returned so that a caller can restore it. The top byte is dropped,
// leaving the three channels ColorRefToPixel reads.
ColorRef SetTextColor(Dc dc, ColorRef color) {
  if (!dc) return kGdiError;
  ColorRef old = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return old;
}

ColorRef SetBkColor(Dc dc, ColorRef color) {
  if (!dc) return kGdiError;
  ColorRef old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}

// An unknown mode returns 0 and leaves the current one in place.
int SetBkMode(Dc dc, int mode) {
  if (!dc || (mode != kBkTransparent && mode != kBkOpaque)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

}  // namespace platform
