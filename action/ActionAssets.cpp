/*
 * Decodes packed pictures into textures and sets which part of a texture each sprite shows and at
 * what size. Load runs first and once; LoadStagePictures then refills the cover and picture
 * textures for a stage, the same objects Load handed to their sprites. Pictures are decoded into
 * one shared buffer and copied on from there, so a sprite sized from the buffer has to be set up
 * before the next picture is decoded. The HUD, the strings and the stage pictures are first
 * composed in a local image as large as their texture.
 */
#include "action/ActionAssets.h"

#include <cstdio>

#include "framework/PackFile.h"

namespace {

constexpr int kFieldPixelsWide = 800;
constexpr int kFieldPixelsHigh = 600;
// The field fills the top left 800 x 600 of a 1024 x 1024 texture, so it ends at u = 0.78125 and v
// = 0.5859375.
constexpr float kFieldU = 800.0f / 1024.0f;
constexpr float kFieldV = 600.0f / 1024.0f;
constexpr char kDigitSetNames[kDigitSets] = {'A', 'B', 'C', 'D'};

// snprintf cuts a longer text at 95 characters and still terminates it; the names built in this
// code stay well below that.
std::string Name(const char* format, int a) {
  char text[96];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

// A char passed as a or b becomes an int, which is what %c takes: 'B' and 7 give
// "STAGEDATA\DIGIT\B7.png".
std::string Name(const char* format, int a, int b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Maps the full texture, u and v from 0 to 1, onto width x height, so the sprite's size does not
// depend on the file's.
void Whole(CSprite& sprite, CTexture& texture, float width, float height) {
  sprite.Setup(0, 0, width, height, 0, 0, 1, 1, &texture);
}

// The size comes from the buffer and not from the texture, so this must directly follow the load
// of the sprite's own picture.
void AtPictureSize(CSprite& sprite, CTexture& texture, const CImage32& buffer) {
  Whole(sprite, texture, static_cast<float>(buffer.GetWidth()), static_cast<float>(buffer.GetHeight()));
}

// Tile t of the display's atlas: the 16 x 16 square at (16 (t mod 32), 16 (t div 32)).
void CutTiles(CImage32& atlas, const CImage32& picture, int columns, int rows, int& tile) {
  // tile is the caller's running count and is not reset here, so the tiles of one picture follow
  // those of the last without a gap. Tile 500 lands at column 500 mod 32 = 20 and row 500 div 32 =
  // 15, which is pixel (320, 240).
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column, ++tile) {
      atlas.Blit(picture, 16 * (tile % 32), 16 * (tile / 32), 16, 16, 16 * column, 16 * row);
    }
  }
}

// Undoes the placing done by CutTiles, in texture coordinates: tile 500 starts at u = 20/32 =
// 0.625 and v = 15/32 = 0.46875 and spans 1/32 each way.
void TileSprite(CSprite& sprite, CTexture& atlas, int tile) {
  const float u = static_cast<float>(tile % 32) / 32.0f;
  const float v = static_cast<float>(tile / 32) / 32.0f;
  sprite.Setup(0, 0, 16, 16, u, v, u + 1.0f / 32.0f, v + 1.0f / 32.0f, &atlas);
}

}  // namespace

void ActionAssets::Picture(platform::Device* device, const CPackFile& pack, const std::string& name,
                           CTexture& texture) {
  // The result is not looked at: the texture is made from whatever the buffer holds after the
  // call.
  buffer.LoadPNG(name, pack);
  // Before any picture has been decoded there is nothing to stand in for a missing one.
  if (buffer.GetWidth() <= 0 || buffer.GetHeight() <= 0) return;
  texture.ReleaseInterface();
  if (texture.Create(device, buffer.GetWidth(), buffer.GetHeight(), platform::Format::A8R8G8B8))
    texture.Upload(buffer.GetPixels());
}

void ActionAssets::PictureOrBlank(platform::Device* device, const CPackFile& pack, const std::string& name,
                                  CTexture& texture, int width, int height) {
  if (buffer.LoadPNG(name, pack) == -1) {
    buffer.Create(width, height);
    buffer.Fill(0);
  }
  texture.ReleaseInterface();
  if (texture.Create(device, buffer.GetWidth(), buffer.GetHeight(), platform::Format::A8R8G8B8))
    texture.Upload(buffer.GetPixels());
}

bool ActionAssets::PictureIfPresent(platform::Device* device, const CPackFile& pack, const std::string& name,
                                    CTexture& texture) {
  // Leaving before ReleaseInterface means a missing file does not disturb the texture.
  if (buffer.LoadPNG(name, pack) == -1) return false;
  texture.ReleaseInterface();
  if (texture.Create(device, buffer.GetWidth(), buffer.GetHeight(), platform::Format::A8R8G8B8))
    texture.Upload(buffer.GetPixels());
  return true;
}

void ActionAssets::Load(platform::Device* device, const CPackFile& pack) {
  for (int i = 0; i < kPlayerFrames; ++i) {
    Picture(device, pack, Name("STAGEDATA\\player\\player%02d.png", i), playerTextures[i]);
    Whole(player[i], playerTextures[i], 32, 32);
  }
  cell.SetupUntextured(0, 0, 1, 1);
  cover.SetupUntextured(0, 0, 1, 1);
  cover.SetColor(kCoverColour);
  // coverTexture has no content yet; LoadStagePictures fills this same object for each stage, so
  // the sprite needs no new setup. The same goes for pictureTexture below.
  cover.SetTexture(&coverTexture);
  cover.SetZ(0.5f);
  picture.Setup(0, 0, kFieldPixelsWide, kFieldPixelsHigh, 0, 0, kFieldU, kFieldV, &pictureTexture);
  picture.SetZ(0.8f);

  Picture(device, pack, "STAGEDATA\\stage_sys1.png", systemTexture);
  for (int i = 0; i < kSystemTiles; ++i) {
    // The sheet is cut in squares of 1/8. Tile 9 becomes column 1 of the second row: u from 0.125
    // to 0.25, v from 0.125 to 0.25.
    const int column = i < 8 ? i : i - 8;
    const float top = i < 8 ? 0.0f : 0.125f;
    system[i].Setup(0, 0, 32, 32, column / 8.0f, top, (column + 1) / 8.0f, top + 0.125f, &systemTexture);
  }

  for (int kind = 0; kind < 5; ++kind) {
    for (int n = 0; n < 10; ++n) {
      // Texture and sprite share the index 10 * kind + n here, so kind 3, picture 4 is slot 34.
      // The later kinds break this match.
      CTexture& texture = enemyTextures[10 * kind + n];
      Picture(device, pack, Name("STAGEDATA\\enemy\\z%d_n%02d.png", kind, n), texture);
      Whole(enemies[10 * kind + n], texture, 32, 32);
    }
  }
  // Slots 50 to 57 and 60 to 67 load nothing of their own and show the textures of kind 1, which
  // the loop above must have filled.
  for (int n = 0; n < 8; ++n) {
    Whole(enemies[50 + n], enemyTextures[10 + n], 32, 32);
    Whole(enemies[60 + n], enemyTextures[10 + n], 32, 32);
  }
  // The z5 files belong to sprite slots 70 to 77, while their textures sit at 50 to 57, right
  // after the fifty of kinds 0 to 4.
  for (int n = 0; n < 8; ++n) {
    Picture(device, pack, Name("STAGEDATA\\enemy\\z5_n%02d.png", n), enemyTextures[50 + n]);
    Whole(enemies[70 + n], enemyTextures[50 + n], 32, 32);
  }

  for (int n = 0; n < 4; ++n) {
    Picture(device, pack, Name("STAGEDATA\\BOSS\\b0_n%02d.png", n), bossTextures[n]);
    Whole(boss[n], bossTextures[n], 128, 128);
  }
  // The second series of group 0 goes behind its four n pictures, in slots 4 to 6.
  for (int n = 0; n < 3; ++n) {
    Picture(device, pack, Name("STAGEDATA\\BOSS\\b0_a%02d.png", n), bossTextures[4 + n]);
    Whole(boss[4 + n], bossTextures[4 + n], 128, 128);
  }
  for (int group = 1; group <= 4; ++group) {
    for (int n = 0; n < 8; ++n) {
      // Each group owns eight slots, so group 4, picture 7 is slot 39, the last of kBossSlots.
      CTexture& texture = bossTextures[8 * group + n];
      Picture(device, pack, Name("STAGEDATA\\BOSS\\b%d_n%02d.png", group, n), texture);
      Whole(boss[8 * group + n], texture, 128, 128);
    }
  }
  bar.SetupUntextured(0, 0, 8, 8);

  for (int i = 0; i < kExplosions; ++i) {
    Picture(device, pack, Name("STAGEDATA\\bakuhatu%d.png", i), explosionTextures[i]);
    Whole(explosions[i], explosionTextures[i], 64, 64);
  }
  for (int i = 0; i < kItemPictures; ++i) {
    PictureIfPresent(device, pack, Name("STAGEDATA\\ITEM\\item%d.png", i), itemTextures[i]);
    AtPictureSize(items[i], itemTextures[i], buffer);
  }
  for (int i = 0; i < kPowerMarks; ++i) {
    // File numbers start at 1 and indices at 0: Lv3.png goes to powerMarks[2], which DrawPlayer
    // shows for power level 3.
    PictureIfPresent(device, pack, Name("STAGEDATA\\ITEM\\Lv%d.png", i + 1), powerTextures[i]);
    AtPictureSize(powerMarks[i], powerTextures[i], buffer);
  }
  PictureOrBlank(device, pack, "STAGEDATA\\star.png", starTexture, 32, 32);
  Whole(star, starTexture, 32, 32);

  LoadHud(device, pack);
  LoadStrings(device, pack);
  for (int set = 0; set < kDigitSets; ++set) {
    for (int d = 0; d < 10; ++d) {
      PictureOrBlank(device, pack, Name("STAGEDATA\\DIGIT\\%c%d.png", kDigitSetNames[set], d),
                     digitTextures[set][d], 32, 32);
      AtPictureSize(digits[set][d], digitTextures[set][d], buffer);
    }
  }
  LoadLetters(device, pack, "STAGEDATA\\STAGE\\stage%d.png", stageTextures, stageLetters, kStageLetters);
  LoadLetters(device, pack, "STAGEDATA\\CLEAR\\clear%d.png", clearTextures, clearLetters, kClearLetters);
  LoadLetters(device, pack, "STAGEDATA\\GAMEOVER\\gameover%d.png", gameOverTextures, gameOverLetters,
              kGameOverLetters);
  LoadLetters(device, pack, "STAGEDATA\\TIMEUP\\timeup%d.png", timeUpTextures, timeUpLetters, kTimeUpLetters);
  LoadLetters(device, pack, "STAGEDATA\\ROUND\\round%d.png", roundTextures, roundLetters, kRoundLetters);
  // On the 512 x 512 strings texture this is the square from (352, 64) to (384, 96), 32 pixels a
  // side. It relies on LoadStrings keeping the texture at that size.
  livesSign.Setup(0, 0, 32, 32, 0.6875f, 0.125f, 0.75f, 0.1875f, &stringsTexture);
}

void ActionAssets::LoadHud(platform::Device* device, const CPackFile& pack) {
  // The pieces are put together in memory, so that the texture is uploaded once and all HUD
  // sprites share it.
  CImage32 atlas;
  atlas.Create(kHudAtlasSide, kHudAtlasSide);
  atlas.Fill(0);
  hudAtlas.ReleaseInterface();
  hudAtlas.Create(device, kHudAtlasSide, kHudAtlasSide, platform::Format::A8R8G8B8);
  int tile = 0;
  struct Piece {
    const char* name;
    int fallbackWidth, fallbackHeight, columns, rows;
  };
  // The order fixes the tile numbers: the frame takes 0 to 499, the bar 500 to 567 and the lives
  // 568 to 591. The sprite loops below must run in the same order, and the total must stay within
  // the atlas's 1024 tiles.
  static constexpr Piece kPieces[] = {
      {"STAGEDATA\\HP-BAR-BASE.png", 800, 192, kHudFrameColumns, kHudFrameRows},
      {"STAGEDATA\\HP-BAR-BLACK.png", 608, 16, kHudBarColumns, kHudBarRows},
      {"STAGEDATA\\ZANKI.png", 128, 48, kHudLivesColumns, kHudLivesRows},
  };
  for (const Piece& piece : kPieces) {
    if (buffer.LoadPNG(piece.name, pack) == -1) {
      buffer.Create(piece.fallbackWidth, piece.fallbackHeight);
      buffer.Fill(0);
    }
    // A picture smaller than its grid leaves the tiles it lacks transparent.
    CutTiles(atlas, buffer, piece.columns, piece.rows, tile);
  }
  hudAtlas.Upload(atlas.GetPixels());
  // Counting starts again and goes row by row as in CutTiles; swapping the loops would give the
  // sprites the wrong tiles.
  tile = 0;
  for (int row = 0; row < kHudFrameRows; ++row)
    for (int column = 0; column < kHudFrameColumns; ++column) TileSprite(hudFrame[column][row], hudAtlas, tile++);
  for (int row = 0; row < kHudBarRows; ++row)
    for (int column = 0; column < kHudBarColumns; ++column) TileSprite(hudBar[column][row], hudAtlas, tile++);
  for (int row = 0; row < kHudLivesRows; ++row)
    for (int column = 0; column < kHudLivesColumns; ++column) TileSprite(hudLives[column][row], hudAtlas, tile++);
}

void ActionAssets::LoadStrings(platform::Device* device, const CPackFile& pack) {
  if (buffer.LoadPNG("STAGEDATA\\STRINGS.png", pack) == -1) {
    buffer.Create(kHudAtlasSide, kHudAtlasSide);
    buffer.Fill(0);
  }
  // The texture is always 512 x 512: a picture of another size is cut or padded to it.
  CImage32 whole;
  whole.Create(kHudAtlasSide, kHudAtlasSide);
  whole.Fill(0);
  // Only the part that both images have is copied: a 600 x 300 picture gives 512 x 300, and the
  // rows below stay transparent.
  const int width = buffer.GetWidth() < kHudAtlasSide ? buffer.GetWidth() : kHudAtlasSide;
  const int height = buffer.GetHeight() < kHudAtlasSide ? buffer.GetHeight() : kHudAtlasSide;
  whole.Blit(buffer, 0, 0, width, height, 0, 0);
  stringsTexture.ReleaseInterface();
  if (stringsTexture.Create(device, kHudAtlasSide, kHudAtlasSide, platform::Format::A8R8G8B8))
    stringsTexture.Upload(whole.GetPixels());
}

// textures and sprites must each have room for count entries. The format gets i + 1, so the files
// are numbered from 1.
void ActionAssets::LoadLetters(platform::Device* device, const CPackFile& pack, const char* format,
                               CTexture* textures, CSprite* sprites, int count) {
  for (int i = 0; i < count; ++i) {
    PictureOrBlank(device, pack, Name(format, i + 1), textures[i], 64, 64);
    AtPictureSize(sprites[i], textures[i], buffer);
  }
}

void ActionAssets::LoadStagePictures(platform::Device* device, const CPackFile& pack, const std::string& coverName,
                                     const std::string& pictureName) {
  CImage32 whole;
  whole.Create(kStagePictureSide, kStagePictureSide);
  // Holds references only, so the names and textures must outlive the loop, as the parameters and
  // members do.
  struct Target {
    const std::string& name;
    CTexture& texture;
  };
  const Target targets[] = {{coverName, coverTexture}, {pictureName, pictureTexture}};
  for (const Target& target : targets) {
    // whole serves both pictures, so without this a smaller second picture would keep the edges of
    // the first.
    whole.Fill(0);
    if (buffer.LoadPNG("STAGEDATA\\BG\\" + target.name + ".png", pack) == -1) {
      buffer.Create(kFieldPixelsWide, kFieldPixelsHigh);
      buffer.Fill(0);
    }
    // A picture smaller than the field fills what it covers; the rest stays black.
    const int width = buffer.GetWidth() < kFieldPixelsWide ? buffer.GetWidth() : kFieldPixelsWide;
    const int height = buffer.GetHeight() < kFieldPixelsHigh ? buffer.GetHeight() : kFieldPixelsHigh;
    whole.Blit(buffer, 0, 0, width, height, 0, 0);
    // This runs again for later stages, so the previous stage's texture is let go before a new one
    // is created.
    target.texture.ReleaseInterface();
    if (target.texture.Create(device, kStagePictureSide, kStagePictureSide, platform::Format::X8R8G8B8))
      target.texture.Upload(whole.GetPixels());
  }
}
