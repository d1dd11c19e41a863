#pragma once
// The pictures, sprites, fonts and line that every screen of the engine shares: the three system
// textures and the dialog atlas with the buttons, tabs and frame pieces cut from them, the title
// textures the title screen fills, the fade sprites, and the fonts. Textures and sprites are
// managed and live as long as the engine; the fonts and the line follow the device's resets.
#include "framework/Font.h"
#include "framework/Image32.h"
#include "framework/Line.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"

constexpr int kSystemTextures = 3;
constexpr int kTitleTextures = 18;
constexpr int kSystemMenuEntries = 4;
constexpr int kFramePieceRows = 3;
constexpr int kColumnPieces = 6;
constexpr int kFramePieceAlpha = 168;

// Two looks of one button: as drawn, and under the pointer.
struct ButtonSprites {
  CSprite normal;
  CSprite lit;
};

class CAdvInterface {
 public:
  // Creates the system and title textures and fills the system textures from their pictures; a
  // picture that fails leaves its texture blank.
  void CreateTextures(platform::Device* device, CImage32& scratch);
  void InitFadeSprites();
  // The dialog atlas and what is cut from it.
  void InitSystemAtlas(platform::Device* device, CImage32& scratch);
  void InitButtonSprites();
  // The sprites of the first and third system textures that are not the system menu's.
  void InitInterfaceSprites();
  // Failures are not reported: drawing with a missing font or line draws nothing.
  void CreateFonts(platform::Device* device);
  void ReleaseFonts();

  CTexture systemTextures[kSystemTextures];
  CTexture titleTextures[kTitleTextures];
  CTexture dialogAtlas;

  CSprite black;
  CSprite white;
  CSprite tinted;  // the galleries colour it

  ButtonSprites historyClose;
  ButtonSprites historyJump;
  ButtonSprites yes;
  ButtonSprites no;
  ButtonSprites autoButton;  // plain and lit
  ButtonSprites skipButton;
  ButtonSprites systemMenu[kSystemMenuEntries];
  ButtonSprites menuIcon;  // plain and under the pointer
  CSprite framePieces[kFramePieceRows][kFramePieceRows];
  ButtonSprites back;
  CSprite columnPieces[kColumnPieces];
  CSprite corner;

  CFont font18;
  CFont font18Bold;
  CFont font12;
  CFont font14;
  CFont font16;
  CFont arial12;
  CFont font20Italic;
  CLine line;
};
