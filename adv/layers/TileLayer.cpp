/*
 * Builds a grid of sprites over a set of atlas textures, fills the atlases from a picture and
 * draws the grid. Create comes first, because it allocates the arrays that the other methods index
 * and fixes the cell each sprite shows.
 */
#include "adv/layers/TileLayer.h"

#include "framework/PictureLoader.h"

void CTileLayer::Create(platform::Device* device, int columns, int rows, int atlasCount) {
  columns_ = columns;
  rows_ = rows;
  atlasCount_ = atlasCount;
  atlases_ = std::make_unique<CTexture[]>(static_cast<size_t>(atlasCount));
  tiles_ = std::make_unique<CSprite[]>(static_cast<size_t>(columns * rows));
  for (int i = 0; i < atlasCount; ++i)
    atlases_[static_cast<size_t>(i)].Create(device, kAtlasSide, kAtlasSide, platform::Format::A8R8G8B8);
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      // Cells are counted along the rows although Tile stores by column: with 50 columns, tile (3,
      // 2) shows cell 103.
      const int cell = columns * r + c;
      const AtlasCell uv = AtlasCellUV(cell % kAtlasCells);
      // Tiles whose cell lies past the last atlas get a null atlas, not an address beyond the
      // array.
      CTexture* atlas = cell / kAtlasCells < atlasCount ? &atlases_[static_cast<size_t>(cell / kAtlasCells)] : nullptr;
      Tile(c, r).Setup(static_cast<float>(kTileSize * c), static_cast<float>(kTileSize * r), kTileSize, kTileSize,
                       uv.left, uv.top, uv.right, uv.bottom, atlas);
    }
}

void CTileLayer::Pack(const CImage32& picture, int pixelRows) {
  CTilePacker packer(atlases_.get(), atlasCount_);
  packer.Add(picture, columns_, rows_, pixelRows);
  packer.Finish();
}

void CTileLayer::Clear(const CImage32& transparent) {
  // Upload is given a pointer without a size, so an image of other dimensions is refused and the
  // atlases keep their pixels.
  if (transparent.GetWidth() != kAtlasSide || transparent.GetHeight() != kAtlasSide) return;
  for (int i = 0; i < atlasCount_; ++i) atlases_[static_cast<size_t>(i)].Upload(transparent.GetPixels());
}

void CTileLayer::SetAlpha(int a) {
  for (int i = 0; i < columns_ * rows_; ++i) tiles_[static_cast<size_t>(i)].SetAlpha(a);
}

void CTileLayer::Draw(platform::Device* device, float dx, float dy) {
  for (int c = 0; c < columns_; ++c)
    for (int r = 0; r < rows_; ++r) {
      CSprite& tile = Tile(c, r);
      tile.Draw(device, static_cast<float>(kTileSize * c) + dx, static_cast<float>(kTileSize * r) + dy, kTileSize,
                kTileSize);
    }
}
