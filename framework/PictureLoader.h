#pragma once
// The one road from a picture entry of a package to the textures that show it: a whole texture
// of the picture's size, or 16 x 16 tiles packed 256 to a 256 x 256 atlas. What a failed picture
// means (left as it was, a blank, a log line) is each caller's own rule, so the loader only
// answers how the decode went.
#include <string>

#include "framework/Image16.h"
#include "framework/Image32.h"
#include "framework/Texture.h"

class CPackFile;

// Decodes the entry into the image and uploads whatever the image then holds when it has the
// texture's size: after a failed decode that is the image's previous content, so a caller that
// wants nothing uploaded then hands in an empty image. The decoder's result (0, -1, -2).
int LoadPictureTexture(CTexture& texture, const std::string& entryName, const CPackFile& pack, CImage32& image);
int LoadPictureTexture(CTexture& texture, const std::string& entryName, const CPackFile& pack, CImage16& image);

constexpr int kTileSize = 16;
constexpr int kAtlasSide = 256;
constexpr int kAtlasCells = 256;  // a set of more tiles than its atlases hold keeps only the first ones

// Texture coordinates of cell i of an atlas.
struct AtlasCell {
  float left, top, right, bottom;
};
AtlasCell AtlasCellUV(int cell);

// Packs the tiles of one picture or of a run of pictures into consecutive atlas cells, counting
// tiles from 0 across the run: an atlas is uploaded when its last cell has been written and once
// more, with the cells beyond the last tile transparent, at Finish.
class CTilePacker {
 public:
  CTilePacker(CTexture* atlases, int atlasCount);
  CTilePacker(const CTilePacker&) = delete;
  CTilePacker& operator=(const CTilePacker&) = delete;

  // Tiles row by row, left to right, of a columns x rows grid over the picture's top left corner;
  // a tile reaching past the picture's bottom copies the rows it has (the last row of a 600-row
  // picture: 8) and one past its right edge or below it copies nothing. The number of the grid's
  // first tile.
  int Add(const CImage32& picture, int columns, int rows);
  // The same as if the picture had no more than pixelRows rows: a taller picture is cut there.
  int Add(const CImage32& picture, int columns, int rows, int pixelRows);
  void Finish();
  int Count() const { return next_; }

 private:
  CTexture* atlases_;
  int atlasCount_;
  CImage32 scratch_;
  int next_ = 0;
};
