#pragma once
// Inside the window layer: drawing of the boxes the layer shows inside a window (message boxes,
// the folder chooser) onto a copy of the window's picture, X8R8G8B8, with one face
// ("ＭＳ Ｐゴシック" at 14 pixels); no face means no text, not no box.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform::window_detail {

class Canvas {
 public:
  Canvas(std::vector<uint32_t>& pixels, int width, int height) : px_(pixels), w_(width), h_(height) {}

  void Fill(const Rect& r, uint32_t colour);
  void Frame(const Rect& r, uint32_t colour);
  int Advance(char32_t c);
  // Draws one character with its baseline at y; answers its advance.
  int Glyph(char32_t c, int x, int baseline, uint32_t colour);
  int TextWidth(const std::u32string& text);

 private:
  std::vector<uint32_t>& px_;
  int w_;
  int h_;
};

}  // namespace platform::window_detail
