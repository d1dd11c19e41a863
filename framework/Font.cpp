/*
 * Holds at most one font. Create drops the old one before its checks, so a failed call leaves none
 * and DrawText then answers 0.
 */
#include "framework/Font.h"

bool CFont::Create(platform::Device* device, int height, bool italic, bool bold, const std::string& faceName) {
  ReleaseInterface();
  if (!device) return false;
  if (platform::Failed(platform::CreateFont(device, height, 0, bold ? 700 : 400, 0, italic, platform::kShiftJisCharset,
                                            0, 0, 0, faceName, &font_))) {
    font_ = nullptr;
    return false;
  }
  return font_ != nullptr;
}

int CFont::DrawText(const std::string& text, platform::Rect* rect, uint32_t color, uint32_t format) {
  if (!font_) return 0;
  // Length -1 makes D3DX read up to the first zero byte.
  return font_->DrawText(text.c_str(), -1, rect, format, color);
}

void CFont::ReleaseInterface() {
  if (font_) font_->Release();
  font_ = nullptr;
}
