#pragma once
// A picture shown as a grid of 16 x 16 tile sprites whose pixels live in 256 x 256 atlases: the
// two background channels and the six character layers are each one. Sprites are kept column by
// column; tile (c, r) shows cell columns * r + c, counted across the atlases.
#include <memory>
#include <string>

#include "framework/Image32.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/gfx/Gfx.h"

class CTileLayer {
 public:
  CTileLayer() = default;
  CTileLayer(const CTileLayer&) = delete;
  CTileLayer& operator=(const CTileLayer&) = delete;

  // The atlases (A8R8G8B8, managed) and the sprites at (16c, 16r) with their cells, alpha 255.
  // A texture that cannot be created is reported by CTexture itself; its tiles draw nothing.
  void Create(platform::Device* device, int columns, int rows, int atlasCount);
  // Cuts the picture's top left columns x rows tiles into the atlases, never reading below
  // pixelRows rows of it; the cells past the picture stay transparent.
  void Pack(const CImage32& picture, int pixelRows);
  // Every atlas receives the transparent 256 x 256 image; alphas and name are kept.
  void Clear(const CImage32& transparent);

  void SetAlpha(int a);
  CSprite& Tile(int column, int row) { return tiles_[static_cast<size_t>(column * rows_ + row)]; }
  // Every tile at (16c + dx, 16r + dy), 16 x 16, at its own alpha.
  void Draw(platform::Device* device, float dx, float dy);
  // Row r sheared: its upper corners shifted right by offset(r), its lower ones by offset(r + 1).
  template <class Offset>
  void DrawSheared(platform::Device* device, float x, float y, Offset offset);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int AtlasCount() const { return atlasCount_; }
  CTexture& Atlas(int i) { return atlases_[static_cast<size_t>(i)]; }

  std::string name;  // what was last loaded into the layer

 private:
  int columns_ = 0;
  int rows_ = 0;
  int atlasCount_ = 0;
  std::unique_ptr<CTexture[]> atlases_;
  std::unique_ptr<CSprite[]> tiles_;
};

template <class Offset>
void CTileLayer::DrawSheared(platform::Device* device, float x, float y, Offset offset) {
  constexpr float kSide = 16;
  for (int r = 0; r < rows_; ++r) {
    const float top = offset(r);
    const float bottom = offset(r + 1);
    const float y0 = y + kSide * static_cast<float>(r);
    for (int c = 0; c < columns_; ++c) {
      const float x0 = x + kSide * static_cast<float>(c);
      Tile(c, r).DrawQuad(device, x0 + top, y0, x0 + kSide + top, y0, x0 + bottom, y0 + kSide, x0 + kSide + bottom,
                          y0 + kSide);
    }
  }
}
