#pragma once
// A short line of Shift-JIS text (at most 63 characters) rendered once from GDI glyph outlines
// into a texture of 32 x 32 cells and drawn as sprites: the choice texts.
#include <cstdint>
#include <string>

#include "framework/Image16.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/glyph/Glyph.h"

constexpr int kGlyphTextCells = 64;      // texts of this many characters or more are refused
constexpr int kGlyphTextAdvance = 28;    // pixels from one character to the next

class CGlyphText {
 public:
  CGlyphText();
  ~CGlyphText();
  CGlyphText(const CGlyphText&) = delete;
  CGlyphText& operator=(const CGlyphText&) = delete;

  bool Init();
  // 0 stored; -1 (count -1, nothing drawn) for 64 characters or more.
  int SetText(const std::string& text);
  int Render();
  bool Draw();
  void SetPos(int x, int y) {
    x_ = static_cast<float>(x);
    y_ = static_cast<float>(y);
  }
  void SetAlpha(int a) { spriteAlpha_ = a; }
  void SetColor(uint32_t rgb) { spriteColor_ = rgb; }
  void SetGlyphColor(uint16_t word) { glyphColor_ = word; }
  void SetSpecialGlyphs(const uint8_t* table) { specialTable_ = table; }
  // count x 28; 0 after a refused text.
  int GetWidth() const { return count_ > 0 ? count_ * kGlyphTextAdvance : 0; }

  void RenderGlyph(uint16_t* cell, const char* character, int xOffset, int rowOffset);

  int GetCount() const { return count_; }
  const std::string& GetText() const { return text_; }
  CTexture& GetTextureHolder() { return texture_; }
  const CSprite& GetSprite(int k) const { return sprites_[k]; }

 private:
  float x_ = 0;
  float y_ = 0;
  CSprite sprites_[kGlyphTextCells];
  CTexture texture_;
  uint16_t glyphColor_ = 0x0FFF;
  CImage16 cell_;
  std::string text_;
  int count_ = 0;
  platform::GdiFont* font_ = nullptr;
  platform::Dc dc_ = nullptr;
  int cellColumn_ = 0;
  int cellRow_ = 0;
  const uint8_t* specialTable_ = nullptr;
  int spriteAlpha_ = 255;
  uint32_t spriteColor_ = 0;
};
