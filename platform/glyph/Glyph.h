#pragma once
// The GDI subset the system draws text and pictures with: fonts and their glyph outlines and
// metrics, memory device contexts with the bitmaps selected into them (32-bit DIB sections and
// compatible bitmaps), block copies, stretched bottom-up images, solid brushes and formatted text.
// Everything is software: a device context draws into 32-bit pixels 0x00RRGGBB (fills and text
// write the fourth byte as 0, copies keep the source's). Handles are pointers to objects the
// layer owns; they are freed only through DeleteGdiObject / DeleteDc, as in GDI. Text is
// Shift-JIS, as the system keeps it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawTextFormat.h"
#include "platform/Geometry.h"

namespace platform {

// A colour as GDI packs it: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef MakeRgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

constexpr uint32_t kGdiError = 0xFFFFFFFFu;

class GdiObject {
 public:
  virtual ~GdiObject() = default;
};
class GdiFont;
class GdiBitmap;
class GdiBrush;
class DeviceContext;
using Dc = DeviceContext*;

// ---- fonts -------------------------------------------------------------------------------

struct LogFont {
  int height = 0;  // > 0: cell height (ascent + descent); < 0: character height (em); 0: 16
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;  // 0 and 1..599 draw regular (500 like 400); 600 and more draw bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // Shift-JIS, resolved through ResolveFontFace
};

GdiFont* CreateGdiFont(const LogFont& font);
GdiFont* CreateGdiFont(int height, int width, int escapement, int orientation, int weight,
                       bool italic, bool underline, bool strikeOut, uint8_t charSet,
                       uint8_t outPrecision, uint8_t clipPrecision, uint8_t quality,
                       uint8_t pitchAndFamily, const std::string& faceName);

struct TextMetric {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 0;
  bool italic = false;
  uint8_t charSet = 0;
};
bool GetTextMetric(Dc dc, TextMetric* out);

// Glyph outlines.
enum GlyphFormat : unsigned {
  kGlyphMetrics = 0,  // metrics only, no bitmap
  kGlyphMono = 1,     // 1 bit a pixel, rows padded to 4 bytes
  kGlyphGray2 = 4,    // one byte a pixel, levels 0..4, rows padded to 4 bytes
  kGlyphGray4 = 5,    // levels 0..16
  kGlyphGray8 = 6,    // levels 0..64
};

struct GlyphMetric {
  unsigned blackBoxX = 0;  // width of the smallest box holding the glyph's ink (1 for no ink)
  unsigned blackBoxY = 0;
  int originX = 0;         // left of the black box, from the pen position
  int originY = 0;         // top of the black box above the baseline
  int cellIncX = 0;        // pen advance
  int cellIncY = 0;
};

struct Fixed16 {
  int16_t whole = 0;
  uint16_t fraction = 0;
};
struct Mat2 {
  Fixed16 m11, m12, m21, m22;
};
constexpr Mat2 kIdentityMat2 = {{1, 0}, {0, 0}, {0, 0}, {1, 0}};

// code: a single byte (< 0x100) or a Shift-JIS lead/trail pair (lead << 8 | trail) in the
// font selected into dc. With no buffer (or size 0) answers the size the bitmap needs; else
// fills the buffer and answers the bytes written. kGdiError: not a valid Shift-JIS character,
// no font, buffer too small, no matrix, or a matrix other than the identity.
uint32_t GetGlyphOutlineSjis(Dc dc, unsigned code, unsigned format, GlyphMetric* metric,
                             uint32_t bufferSize, void* buffer, const Mat2* matrix);

// Pen advance of the text in the selected font (Shift-JIS, every character by its cell increment).
bool GetTextExtent(Dc dc, const std::string& sjis, int* width, int* height);

// ---- bitmaps and device contexts -----------------------------------------------------------

struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // > 0: rows bottom first; < 0: rows top first
  uint16_t planes = 1;
  uint16_t bitCount = 32;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};
constexpr size_t kBitmapInfoHeaderBytes = 40;
// The header's 40 bytes, little-endian field by field.
BitmapInfoHeader ReadBitmapInfoHeader(const uint8_t* bytes);
void WriteBitmapInfoHeader(const BitmapInfoHeader& header, uint8_t* bytes);

constexpr unsigned kDibRgbColors = 0;
constexpr uint32_t kSrcCopy = 0x00CC0020;

// A memory DC (reference nullptr: compatible with the screen). It starts with a 1 x 1 bitmap,
// the system font, black text on an opaque white background.
Dc CreateCompatibleDc(Dc reference);
// A DC over pixels the caller owns (rows top first, 0x00RRGGBB), used for window surfaces.
Dc CreateSurfaceDc(uint32_t* pixels, int width, int height, int pitchInPixels);
bool DeleteDc(Dc dc);

// A 32-bit uncompressed DIB section; *bits receives its rows in the header's order. Nothing
// (nullptr) for another bit count or compression, a zero or negative width, a zero height or
// a size that does not fit in memory.
GdiBitmap* CreateDibSection(Dc dc, const BitmapInfoHeader& header, unsigned usage, void** bits);
GdiBitmap* CreateCompatibleBitmap(Dc dc, int width, int height);

// Selecting a bitmap, font or brush returns the one it replaces (nullptr: wrong object or a
// bitmap already selected into another DC).
GdiObject* SelectGdiObject(Dc dc, GdiObject* object);
GdiObject* SelectGdiObject(Dc dc, GdiFont* font);
GdiObject* SelectGdiObject(Dc dc, GdiBitmap* bitmap);
GdiObject* SelectGdiObject(Dc dc, GdiBrush* brush);
// Objects still selected into a DC are not deleted (false), as in GDI; a DC's own stock
// objects are never deleted (true).
bool DeleteGdiObject(GdiObject* object);
bool DeleteGdiObject(GdiFont* font);
bool DeleteGdiObject(GdiBitmap* bitmap);
bool DeleteGdiObject(GdiBrush* brush);

GdiBrush* CreateSolidBrush(ColorRef color);

// Fills [left, right) x [top, bottom), clipped to the DC's bitmap.
bool FillRect(Dc dc, const Rect& rect, GdiBrush* brush);
// SRCCOPY only; other operations fail.
bool BitBlt(Dc dst, int x, int y, int width, int height, Dc src, int srcX, int srcY, uint32_t rop);
// A 32-bit image (positive header height: rows bottom first, the source rectangle measured
// from the bottom row as GDI does) stretched by nearest sample; negative sizes mirror.
// Answers the number of destination rows, 0 on failure.
int StretchDibits(Dc dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BitmapInfoHeader& header, unsigned usage,
                  uint32_t rop);

// Reads one pixel of the DC's bitmap (0x00RRGGBB); 0 outside it.
uint32_t GetDcPixel(Dc dc, int x, int y);
int GetDcWidth(Dc dc);
int GetDcHeight(Dc dc);

// ---- text ----------------------------------------------------------------------------------

constexpr int kBkTransparent = 1;
constexpr int kBkOpaque = 2;
ColorRef SetTextColor(Dc dc, ColorRef color);  // answer: the previous colour
ColorRef SetBkColor(Dc dc, ColorRef color);
int SetBkMode(Dc dc, int mode);  // answer: the previous mode, 0 for an unknown mode

// Draws Shift-JIS text (length -1: up to the NUL) into rect with the selected font, text colour
// and background mode. Lines end at "\n" ("\r\n"); word breaks at blanks and between double-byte
// characters; a line too wide for the rectangle ends in "..." with kDtEndEllipsis. Answers the
// height of the text (from the rectangle's top to the text's bottom with kDtVCenter or
// kDtBottom), 0 on failure. kDtCalcRect only measures, setting rect's right and bottom.
int DrawTextSjis(Dc dc, const char* text, int length, Rect* rect, unsigned format);

// ---- test hook -----------------------------------------------------------------------------

// A source of glyphs in place of the font files, so that tests know every level exactly.
struct FontFaceMetric {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;  // ascent + descent less the em
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};
struct GlyphImage {
  GlyphMetric metric;
  std::vector<uint8_t> levels;  // blackBoxX x blackBoxY levels 0..64, top row first
};
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool Metrics(const LogFont& font, FontFaceMetric* out) = 0;
  // sjisCode as GetGlyphOutlineSjis got it, ch its Unicode character.
  virtual bool Glyph(const LogFont& font, unsigned sjisCode, char32_t ch, GlyphImage* out) = 0;
};
// While a source is set every font asks it for metrics and glyphs; nullptr returns to the font files.
void SetGlyphSourceForTesting(GlyphSource* source);

}  // namespace platform
