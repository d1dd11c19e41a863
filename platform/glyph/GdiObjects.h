#pragma once
// The layer's own definitions of the GDI objects behind the handles of Glyph.h.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/glyph/Glyph.h"

namespace platform {

class GdiBitmap : public GdiObject {
 public:
  int width = 0;
  int height = 0;
  int pitch = 0;           // in pixels
  bool bottomUp = false;   // rows in memory bottom first
  uint32_t* pixels = nullptr;
  std::vector<uint32_t> storage;  // empty when the pixels belong to someone else
  DeviceContext* selectedInto = nullptr;
  bool stock = false;  // a DC's own; deleting it does nothing

  uint32_t* Row(int y) { return pixels + static_cast<size_t>(bottomUp ? height - 1 - y : y) * pitch; }
};

class GdiBrush : public GdiObject {
 public:
  ColorRef color = 0;
  int selectCount = 0;
  bool stock = false;
};

struct FaceHandle;  // the font file behind a GdiFont, opened when first needed

class GdiFont : public GdiObject {
 public:
  explicit GdiFont(const LogFont& f);
  ~GdiFont() override;

  LogFont logFont;
  int selectCount = 0;
  bool stock = false;

  bool Metrics(FontFaceMetric* out);
  // The glyph of a character in levels 0..64; false when the font has no way to draw it.
  bool Glyph(unsigned sjisCode, char32_t ch, GlyphImage* out);

 private:
  std::unique_ptr<FaceHandle> face_;
  bool faceTried_ = false;
  bool haveMetrics_ = false;
  FontFaceMetric metrics_;
  std::map<char32_t, GlyphImage> cache_;
  bool OpenFace();
};

class DeviceContext {
 public:
  GdiBitmap* bitmap = nullptr;
  GdiFont* font = nullptr;
  GdiBrush* brush = nullptr;
  std::unique_ptr<GdiBitmap> stockBitmap;
  std::unique_ptr<GdiFont> stockFont;
  std::unique_ptr<GdiBrush> stockBrush;
  ColorRef textColor = 0x000000;
  ColorRef bkColor = 0xFFFFFF;
  int bkMode = kBkOpaque;
};

// Shift-JIS character handling shared by the outlines and the text drawing.
bool IsSjisLead(uint8_t byte);
// Unicode of one character code (single byte or lead << 8 | trail); false when invalid.
bool DecodeSjisCode(unsigned code, char32_t* out);

// Pixel (0x00RRGGBB) from a colour reference.
inline uint32_t ColorRefToPixel(ColorRef c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace platform
