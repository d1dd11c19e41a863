#pragma once
// The D3DX font helper: text in a face, height, weight and italic, rendered with FreeType and
// drawn into the render target. Texts are Shift-JIS.
//
// Faces resolve through platform/glyph's ResolveFontFace. Metrics follow GDI: a positive height
// is the cell height (the face's Windows ascent plus descent), a negative one the em height;
// weight 600 and up is drawn bold, italic slanted; width, mip levels, precision, quality and pitch
// are kept only. Glyphs are FreeType's 8-bit coverage of the outlines at whole-pixel advances,
// without kerning. Each line is a row of the cell height, its baseline the ascent below its top;
// coverage times the colour's alpha is blended SRCALPHA / INVSRCALPHA inside the rectangle
// (unless kDtNoClip) and the viewport, at depth 0 under the device's depth states. The device's
// states are left as they were.
#include <cstdint>
#include <string>

#include "platform/DrawTextFormat.h"
#include "platform/gfx/Gfx.h"

namespace platform {

struct FontDesc {
  int height = 0;
  uint32_t width = 0;  // 0: the face's own
  uint32_t weight = 400;
  uint32_t mipLevels = 0;
  bool italic = false;
  uint32_t charset = kShiftJisCharset;
  uint32_t outputPrecision = 0, quality = 0, pitchAndFamily = 0;
  std::string faceName;  // Shift-JIS
};

class Font : public RefCounted {
 public:
  // Draws count bytes of text (-1: up to its NUL) into the rectangle. Lines break at "\n" and
  // "\r\n", and with kDtWordBreak also before a word (a run of characters without spaces, or
  // one full-width character) that would cross the right edge. kDtSingleLine draws one line.
  // Answers the height of the text (with kDtVCenter or kDtBottom: the offset of its bottom from
  // the rectangle's top); kDtCalcRect draws nothing and sets the rectangle's right and bottom to
  // fit the text. 0 when the text is empty or the font is lost.
  virtual int DrawText(const char* text, int count, Rect* rect, uint32_t format, uint32_t argb);
  virtual HResult GetDesc(FontDesc* desc) const;
  virtual HResult OnLostDevice();
  virtual HResult OnResetDevice();

 protected:
  Font() = default;
};

// Fails with kErrInvalidCall for a height of 0 or a face that resolves to no loadable file.
HResult CreateFont(Device* device, int height, uint32_t width, uint32_t weight, uint32_t mipLevels, bool italic,
                   uint32_t charset, uint32_t outputPrecision, uint32_t quality, uint32_t pitchAndFamily,
                   const std::string& faceName, Font** font);

}  // namespace platform
