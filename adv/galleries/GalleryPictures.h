#pragma once
// The pictures the gallery screens cut into 16 x 16 tiles: a screen background on its own
// atlases, and a numbered set of 160 x 120 thumbnails packed one after another. The atlases
// made at a gallery's entry are released when it is left, so that entering again finds nothing
// held from before.
#include <functional>
#include <memory>
#include <string>

#include "adv/AdvState.h"
#include "adv/scene/SlotThumbnail.h"
#include "framework/Image32.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/gfx/Gfx.h"

class CPackFile;

constexpr int kGalleryBackgroundAtlases = 8;  // 1900 tiles
constexpr int kThumbnailColumns = 10;
constexpr int kThumbnailRows = 8;  // the last row holds picture rows 112 to 119
constexpr int kThumbnailTiles = kThumbnailColumns * kThumbnailRows;

// The screen's 50 x 38 tiles of one picture, X8R8G8B8.
class CGalleryBackground {
 public:
  CGalleryBackground();

  // Drops what an earlier build held, creates the atlases and tiles the picture; a picture that
  // cannot be read leaves the screen black.
  void Build(platform::Device* device, const std::string& entryName, const CPackFile& pack, CImage32& work);
  void Release();
  void Draw(platform::Device* device);

 private:
  CSprite& Tile(int column, int row) { return tiles_[static_cast<size_t>(row * kScreenTileColumns + column)]; }

  CTexture atlases_[kGalleryBackgroundAtlases];
  std::unique_ptr<CSprite[]> tiles_;  // row * 50 + column
};

// Thumbnails 0 to count - 1, 80 tiles each, counted across the set.
class CThumbnailSet {
 public:
  CThumbnailSet(int pictureCount, int atlasCount);

  // Creates each atlas not yet held; a failure is logged with the atlas number under the caller's
  // name and its tiles draw without their picture.
  void CreateAtlases(platform::Device* device, const char* logSource);
  void Release();
  // Decodes each picture into the work picture by load(number, work) and packs it in number
  // order; a picture that fails packs as transparent.
  void Tile(CImage32& work, const std::function<bool(int, CImage32&)>& load);
  // The picture's tiles with their top left corner at (x, y).
  void Draw(platform::Device* device, int picture, float x, float y);
  bool IsCreated(int atlas) const { return atlases_[static_cast<size_t>(atlas)].IsCreated(); }
  int AtlasCount() const { return atlasCount_; }

 private:
  int pictureCount_;
  int atlasCount_;
  std::unique_ptr<CTexture[]> atlases_;
  std::unique_ptr<CSprite[]> tiles_;  // picture * 80 + row * 10 + column
};
