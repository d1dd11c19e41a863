/*
 * Builds the shared pictures, sprites and fonts in separate steps. CreateTextures and
 * InitSystemAtlas make square textures and load pictures into them through one scratch image that
 * the caller lends. The Init methods then describe each sprite as a pixel rectangle of one of
 * those textures, so a rectangle is right only for the layout of its picture. The sprites are set
 * up with the address of a texture member of this same object.
 */
#include "adv/AdvInterface.h"

#include <cstdio>
#include <string>

#include "framework/PackFile.h"
#include "framework/PictureLoader.h"

namespace {

// Both the size of the textures created here and the divisor in Cut; the two must stay equal, or
// the cuts land on the wrong pixels.
constexpr int kSide = 256;
constexpr char kPGothic[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
constexpr char kArial[] = "Arial";
// A sprite of the texture's pixel rectangle, of the rectangle's size unless a height is given.
void Cut(CSprite& sprite, CTexture& texture, int left, int top, int right, int bottom, int height = 0) {
  // Kept as a float so the divisions below are not integer ones, which would give 0 for each edge
  // short of 256. Rectangle 0, 64, 128, 96 becomes a 128 x 32 sprite with u 0 to 0.5 and v 0.25 to
  // 0.375.
  constexpr float s = kSide;
  sprite.Setup(0, 0, static_cast<float>(right - left), static_cast<float>(height > 0 ? height : bottom - top),
               left / s, top / s, right / s, bottom / s, &texture);
}

// A fresh image for each picture, so that one that fails leaves its texture blank rather than
// showing the picture before it. Nothing is reported: the engine goes on without the picture.
void Load(CTexture& texture, const std::string& name, CImage32& scratch) {
  scratch.Free();
  LoadPictureTexture(texture, name, g_SystemPack, scratch);
}

}  // namespace

void CAdvInterface::CreateTextures(platform::Device* device, CImage32& scratch) {
  for (int i = 0; i < kSystemTextures; ++i) {
    systemTextures[i].Create(device, kSide, kSide, platform::Format::A8R8G8B8);
    char name[64];
    // File numbers start at 1 and indexes at 0: systemTextures[2], the third texture used below,
    // holds systex3.png.
    std::snprintf(name, sizeof name, "SYSTEM\\systex%d.png", i + 1);
    Load(systemTextures[i], name, scratch);
  }
  for (CTexture& t : titleTextures) t.Create(device, kSide, kSide, platform::Format::A8R8G8B8);
}

void CAdvInterface::InitFadeSprites() {
  black.SetupUntextured(0, 0, 8, 8);
  black.SetColor(0x000000);
  white.SetupUntextured(0, 0, 8, 8);
  white.SetColor(0xFFFFFF);
  tinted.SetupUntextured(0, 0, 8, 8);
}

void CAdvInterface::InitSystemAtlas(platform::Device* device, CImage32& scratch) {
  dialogAtlas.Create(device, kSide, kSide, platform::Format::A8R8G8B8);
  Load(dialogAtlas, "SYSTEM\\dialog_base1.png", scratch);
  for (int r = 0; r < kFramePieceRows; ++r)
    for (int c = 0; c < kFramePieceRows; ++c) {
      // The column gives x and the row gives y: framePieces[2][1] is cut from 32, 64 to 64, 96.
      // Swapping them would mirror the frame across its diagonal.
      Cut(framePieces[r][c], dialogAtlas, 32 * c, 32 * r, 32 * c + 32, 32 * r + 32);
      framePieces[r][c].SetAlpha(kFramePieceAlpha);
    }
  Cut(back.normal, dialogAtlas, 192, 64, 256, 128);
  Cut(back.lit, dialogAtlas, 192, 128, 256, 192);
  // Cut 32 high, drawn 96 high.
  for (int k = 0; k < kColumnPieces; ++k) Cut(columnPieces[k], dialogAtlas, 96, 32 * k, 128, 32 * k + 32, 96);
  Cut(corner, dialogAtlas, 224, 224, 256, 256);
}

void CAdvInterface::InitButtonSprites() {
  CTexture& first = systemTextures[0];
  for (int i = 0; i < kSystemMenuEntries; ++i) {
    // Normal looks fill the left half and lit looks the right half. The fourth entry ends at y
    // 160, where the menu icon's row begins.
    Cut(systemMenu[i].normal, first, 0, 32 + 32 * i, 128, 64 + 32 * i);
    Cut(systemMenu[i].lit, first, 128, 32 + 32 * i, 256, 64 + 32 * i);
  }
  Cut(menuIcon.normal, first, 192, 160, 224, 192);
  Cut(menuIcon.lit, first, 224, 160, 256, 192);
}

void CAdvInterface::InitInterfaceSprites() {
  CTexture& first = systemTextures[0];
  CTexture& third = systemTextures[2];
  Cut(historyClose.normal, first, 64, 0, 128, 16);
  Cut(historyClose.lit, first, 64, 16, 128, 32);
  Cut(historyJump.normal, first, 128, 0, 256, 16);
  Cut(historyJump.lit, first, 128, 16, 256, 32);
  Cut(yes.normal, third, 0, 0, 128, 32);
  Cut(yes.lit, third, 128, 0, 256, 32);
  Cut(no.normal, third, 0, 32, 128, 64);
  Cut(no.lit, third, 128, 32, 256, 64);
  Cut(autoButton.normal, first, 32, 160, 96, 176);
  Cut(autoButton.lit, first, 32, 176, 96, 192);
  Cut(skipButton.normal, first, 96, 160, 160, 176);
  Cut(skipButton.lit, first, 96, 176, 160, 192);
}

void CAdvInterface::CreateFonts(platform::Device* device) {
  // The third argument is italic and the fourth bold, as font20Italic and font18Bold show.
  font18.Create(device, 18, false, false, kPGothic);
  font18Bold.Create(device, 18, false, true, kPGothic);
  font12.Create(device, 12, false, false, kPGothic);
  font14.Create(device, 14, false, false, kPGothic);
  font16.Create(device, 16, false, false, kPGothic);
  arial12.Create(device, 12, false, false, kArial);
  font20Italic.Create(device, 20, true, false, kPGothic);
  line.Create(3.0f, 0.5f, device);
}

void CAdvInterface::ReleaseFonts() {
  // Has to name each font that CreateFonts makes; one added there and not here would keep its
  // interface when the others let go of theirs.
  for (CFont* f : {&font18, &font18Bold, &font12, &font14, &font16, &arial12, &font20Italic}) f->ReleaseInterface();
  line.Release();
}
