#include "framework/PictureLoader.h"

#include <algorithm>

namespace {

template <class Image>
int LoadInto(CTexture& texture, const std::string& entryName, const CPackFile& pack, Image& image) {
  const int result = image.LoadPNG(entryName, pack);
  // A picture of another size would be read past its end by the whole-texture upload.
  if (image.GetPixels() && image.GetWidth() == texture.GetWidth() && image.GetHeight() == texture.GetHeight())
    texture.Upload(image.GetPixels());
  return result;
}

}  // namespace

int LoadPictureTexture(CTexture& texture, const std::string& entryName, const CPackFile& pack, CImage32& image) {
  return LoadInto(texture, entryName, pack, image);
}

int LoadPictureTexture(CTexture& texture, const std::string& entryName, const CPackFile& pack, CImage16& image) {
  return LoadInto(texture, entryName, pack, image);
}

AtlasCell AtlasCellUV(int cell) {
  constexpr float kStep = static_cast<float>(kTileSize) / kAtlasSide;
  const float left = static_cast<float>(cell % 16) * kStep;
  const float top = static_cast<float>(cell / 16 % 16) * kStep;
  return {left, top, left + kStep, top + kStep};
}

CTilePacker::CTilePacker(CTexture* atlases, int atlasCount) : atlases_(atlases), atlasCount_(atlasCount) {
  scratch_.Create(kAtlasSide, kAtlasSide);
  scratch_.Fill(0);
}

int CTilePacker::Add(const CImage32& picture, int columns, int rows) {
  return Add(picture, columns, rows, picture.GetHeight());
}

int CTilePacker::Add(const CImage32& picture, int columns, int rows, int pixelRows) {
  const int first = next_;
  const int pictureRows = std::min(pixelRows, picture.GetHeight());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c, ++next_) {
      const int cell = next_ % kAtlasCells;
      const int height = std::min(kTileSize, pictureRows - kTileSize * r);
      if (height > 0)
        scratch_.Blit(picture, kTileSize * (cell % 16), kTileSize * (cell / 16), kTileSize, height, kTileSize * c,
                      kTileSize * r);
      if (cell == kAtlasCells - 1) {
        if (next_ / kAtlasCells < atlasCount_ && scratch_.GetPixels())
          atlases_[next_ / kAtlasCells].Upload(scratch_.GetPixels());
        scratch_.Fill(0);
      }
    }
  return first;
}

void CTilePacker::Finish() {
  const int atlas = next_ / kAtlasCells;
  if (atlas < atlasCount_ && scratch_.GetPixels()) atlases_[atlas].Upload(scratch_.GetPixels());
}
