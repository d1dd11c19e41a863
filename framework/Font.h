#pragma once
// A held D3DX font for the screens' labels and numbers.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Gfx.h"

class CFont {
 public:
  CFont() = default;
  ~CFont() { ReleaseInterface(); }
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Weight 700 when bold else 400, Shift-JIS, the given face (Shift-JIS). A font already held is
  // released first.
  bool Create(platform::Device* device, int height, bool italic, bool bold, const std::string& faceName);
  // The whole text into the rectangle with the D3DX format flags; the font's result, 0 without one.
  int DrawText(const std::string& text, platform::Rect* rect, uint32_t color, uint32_t format);
  void ReleaseInterface();

  platform::Font* Get() const { return font_; }

 private:
  platform::Font* font_ = nullptr;
};
