#pragma once
// The action game's pictures: every texture and sprite it loads once at start-up, and the two
// pictures of the current stage. Pictures come from system.pkd and pass through one buffer.
#include <string>

#include "framework/Image32.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"

class CPackFile;

constexpr int kPlayerFrames = 12;
constexpr int kSystemTiles = 14;      // 8 of the first row, 6 of the second
constexpr int kRunnerTile = 1;        // the claim runner and the reveal's sparks
constexpr int kEnemyPictures = 58;    // kinds 0..4 with 10 each, kind 7 with 8
constexpr int kEnemySlots = 80;
constexpr int kBossSlots = 40;        // slot 7 stays unset
constexpr int kExplosions = 4;
constexpr int kItemPictures = 9;
constexpr int kItemSlots = 10;        // slot 9 stays unset
constexpr int kPowerMarks = 5;
constexpr int kDigitSets = 4;         // A time, B score, C stage and round, D intro
constexpr int kDigitSetIntro = 3;
constexpr int kStageLetters = 5;
constexpr int kRoundLetters = 5;
constexpr int kClearLetters = 6;
constexpr int kGameOverLetters = 8;
constexpr int kTimeUpLetters = 6;
constexpr int kHudFrameColumns = 50, kHudFrameRows = 10;
constexpr int kHudBarColumns = 34, kHudBarRows = 2;
constexpr int kHudLivesColumns = 8, kHudLivesRows = 3;
constexpr int kHudAtlasSide = 512;
constexpr int kStagePictureSide = 1024;
constexpr uint32_t kCoverColour = 0x8f8f8f;

struct ActionAssets {
  // Once at start-up; the device must exist.
  void Load(platform::Device* device, const CPackFile& pack);
  // The stage's cover and picture, "STAGEDATA\BG\<name>.png", into new 1024 x 1024 textures; a
  // missing picture shows black.
  void LoadStagePictures(platform::Device* device, const CPackFile& pack, const std::string& coverName,
                         const std::string& pictureName);

  CTexture playerTextures[kPlayerFrames];
  CSprite player[kPlayerFrames];
  CTexture systemTexture;
  CSprite system[kSystemTiles];
  CTexture enemyTextures[kEnemyPictures];
  CSprite enemies[kEnemySlots];
  CTexture bossTextures[kBossSlots];
  CSprite boss[kBossSlots];
  CSprite bar;
  CTexture explosionTextures[kExplosions];
  CSprite explosions[kExplosions];
  CTexture itemTextures[kItemPictures];
  CSprite items[kItemSlots];
  CTexture powerTextures[kPowerMarks];
  CSprite powerMarks[kPowerMarks];
  CTexture starTexture;
  CSprite star;
  CTexture hudAtlas;
  CSprite hudFrame[kHudFrameColumns][kHudFrameRows];
  CSprite hudBar[kHudBarColumns][kHudBarRows];
  CSprite hudLives[kHudLivesColumns][kHudLivesRows];
  CTexture stringsTexture;
  CSprite livesSign;
  CTexture digitTextures[kDigitSets][10];
  CSprite digits[kDigitSets][10];
  CTexture stageTextures[kStageLetters];
  CSprite stageLetters[kStageLetters];
  CTexture roundTextures[kRoundLetters];
  CSprite roundLetters[kRoundLetters];
  CTexture clearTextures[kClearLetters];
  CSprite clearLetters[kClearLetters];
  CTexture gameOverTextures[kGameOverLetters];
  CSprite gameOverLetters[kGameOverLetters];
  CTexture timeUpTextures[kTimeUpLetters];
  CSprite timeUpLetters[kTimeUpLetters];

  CSprite cell;
  CTexture coverTexture;
  CSprite cover;
  CTexture pictureTexture;
  CSprite picture;

  CImage32 buffer;

 private:
  // The picture into the buffer; what the buffer then holds into the texture at its size.
  void Picture(platform::Device* device, const CPackFile& pack, const std::string& name, CTexture& texture);
  // The same, a missing picture becoming a transparent one of the fallback size.
  void PictureOrBlank(platform::Device* device, const CPackFile& pack, const std::string& name, CTexture& texture,
                      int width, int height);
  // Item and power-level pictures: a missing one leaves its texture unset.
  bool PictureIfPresent(platform::Device* device, const CPackFile& pack, const std::string& name, CTexture& texture);
  void LoadHud(platform::Device* device, const CPackFile& pack);
  void LoadStrings(platform::Device* device, const CPackFile& pack);
  void LoadLetters(platform::Device* device, const CPackFile& pack, const char* format, CTexture* textures,
                   CSprite* sprites, int count);
};
