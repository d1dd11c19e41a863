/*
 * Pictures are cut into tiles, packed into atlases by CTilePacker and drawn back as one sprite a
 * tile. Tile numbers run on across the atlases: divided by kAtlasCells they give the atlas, and
 * the remainder gives the cell. Tiling fixes these places in the sprites, so it comes after the
 * atlases are created and before anything is drawn. The work picture belongs to the caller and is
 * overwritten by each decoding.
 */
#include "adv/galleries/GalleryPictures.h"

#include "adv/galleries/GalleryTexts.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/PictureLoader.h"

CGalleryBackground::CGalleryBackground()
    : tiles_(std::make_unique<CSprite[]>(static_cast<size_t>(kScreenTileRows * kScreenTileColumns))) {}

void CGalleryBackground::Build(platform::Device* device, const std::string& entryName, const CPackFile& pack,
                               CImage32& work) {
  Release();
  for (CTexture& atlas : atlases_) atlas.Create(device, kAtlasSide, kAtlasSide, platform::Format::X8R8G8B8);
  work.Free();
  // A failed load is freed again, so the packer receives an empty picture instead of a half
  // decoded one, and the tiles still get their numbers.
  if (work.LoadPNG(entryName, pack) < 0) work.Free();
  CTilePacker packer(atlases_, kGalleryBackgroundAtlases);
  const int first = packer.Add(work, kScreenTileColumns, kScreenTileRows);
  packer.Finish();
  for (int r = 0; r < kScreenTileRows; ++r)
    for (int c = 0; c < kScreenTileColumns; ++c) {
      // Numbered row by row, as in tiles_: column 3 of row 2 is first + 2 * 50 + 3 = first + 103.
      const int n = first + r * kScreenTileColumns + c;
      const AtlasCell uv = AtlasCellUV(n % kAtlasCells);
      Tile(c, r).Setup(static_cast<float>(kTileSize * c), static_cast<float>(kTileSize * r), kTileSize, kTileSize,
                       uv.left, uv.top, uv.right, uv.bottom, &atlases_[n / kAtlasCells]);
    }
}

void CGalleryBackground::Release() {
  for (CTexture& atlas : atlases_) atlas.ReleaseInterface();
}

void CGalleryBackground::Draw(platform::Device* device) {
  for (int r = 0; r < kScreenTileRows; ++r)
    for (int c = 0; c < kScreenTileColumns; ++c)
      Tile(c, r).Draw(device, static_cast<float>(kTileSize * c), static_cast<float>(kTileSize * r), kTileSize, kTileSize);
}

CThumbnailSet::CThumbnailSet(int pictureCount, int atlasCount)
    : pictureCount_(pictureCount),
      atlasCount_(atlasCount),
      atlases_(std::make_unique<CTexture[]>(static_cast<size_t>(atlasCount))),
      tiles_(std::make_unique<CSprite[]>(static_cast<size_t>(pictureCount * kThumbnailTiles))) {}

void CThumbnailSet::CreateAtlases(platform::Device* device, const char* logSource) {
  for (int i = 0; i < atlasCount_; ++i) {
    CTexture& atlas = atlases_[static_cast<size_t>(i)];
    if (atlas.IsCreated()) continue;
    if (!atlas.Create(device, kAtlasSide, kAtlasSide, platform::Format::A8R8G8B8))
      LogAt(2, FormatScriptMessage(kTextAtlasCreateFailed, i), logSource, 0);
  }
}

void CThumbnailSet::Release() {
  for (int i = 0; i < atlasCount_; ++i) atlases_[static_cast<size_t>(i)].ReleaseInterface();
}

void CThumbnailSet::Tile(CImage32& work, const std::function<bool(int, CImage32&)>& load) {
  CTilePacker packer(atlases_.get(), atlasCount_);
  for (int p = 0; p < pictureCount_; ++p) {
    work.Free();
    if (!load(p, work)) work.Free();
    // Eight tile rows span 128 pixels while a thumbnail has only 120, so the height is passed as
    // well.
    const int first = packer.Add(work, kThumbnailColumns, kThumbnailRows, kThumbnailHeight);
    for (int i = 0; i < kThumbnailTiles; ++i) {
      const int n = first + i;
      const AtlasCell uv = AtlasCellUV(n % kAtlasCells);
      // A tile number past the last atlas gets no texture rather than a pointer beyond the array.
      CTexture* atlas = n / kAtlasCells < atlasCount_ ? &atlases_[static_cast<size_t>(n / kAtlasCells)] : nullptr;
      // Tile 37 of a picture is column 7 of row 3, which puts it at (112, 48) from the picture's
      // corner.
      tiles_[static_cast<size_t>(p * kThumbnailTiles + i)].Setup(
          static_cast<float>(kTileSize * (i % kThumbnailColumns)), static_cast<float>(kTileSize * (i / kThumbnailColumns)),
          kTileSize, kTileSize, uv.left, uv.top, uv.right, uv.bottom, atlas);
    }
  }
  packer.Finish();
}

void CThumbnailSet::Draw(platform::Device* device, int picture, float x, float y) {
  if (picture < 0 || picture >= pictureCount_) return;
  for (int i = 0; i < kThumbnailTiles; ++i)
    tiles_[static_cast<size_t>(picture * kThumbnailTiles + i)].Draw(
        device, x + static_cast<float>(kTileSize * (i % kThumbnailColumns)),
        y + static_cast<float>(kTileSize * (i / kThumbnailColumns)), kTileSize, kTileSize);
}
