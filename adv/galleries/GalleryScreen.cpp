/*
 * Pointer tests, drawing and mode changes that the galleries have in common. Page, hover and focus
 * are not held here: callers pass in what is needed, and the methods, though const, change the
 * engine through the owner. GalleryTabRect serves both the pointer test and the drawing, so a tab
 * is hit where it is drawn. Leave and StartReplay set the frame mode and prepare the scene for the
 * mode they hand over to.
 */
#include "adv/galleries/GalleryScreen.h"

#include "adv/Adv.h"
#include "adv/layers/CharacterLayers.h"
#include "framework/PictureLoader.h"
#include "framework/RectOverlap.h"
#include "framework/app/GameApp.h"
#include "framework/app/SoundChannels.h"

namespace {

constexpr char kTitlePicture[] = "SYSTEM\\TITLE\\title.png";
constexpr char kBlankPicture[] = "SYSTEM\\blank.png";
constexpr int kPointerSide = 8;
constexpr int kTabSourceTop = 192;
constexpr uint32_t kTabCurrent = 0x00FF00;
constexpr uint32_t kTabOther = 0xFFFFFF;
constexpr uint32_t kTabHovered = 0xFF6060;
constexpr uint32_t kSelectionColour = 0xFFFFB060;

}  // namespace

platform::Rect GalleryCellRect(int row, int column) {
  // Row 1, column 2 starts at (53 + 354, 144 + 135) = (407, 279) and ends at (567, 399).
  const int left = kGalleryCellLeft + kGalleryCellPitchX * column;
  const int top = kGalleryCellTop + kGalleryCellPitchY * row;
  return {left, top, left + 160, top + 120};
}

platform::Rect GalleryTabRect(int tab) {
  const int left = kGalleryTabLeft + kGalleryTabSide * tab;
  return {left, kGalleryTabTop, left + kGalleryTabSide, kGalleryTabTop + kGalleryTabSide};
}

bool CGalleryScreen::IsUnderPointer(const platform::Rect& rect) const {
  const AdvState& state = owner_.State();
  // With the dialog open no item counts as hit. The decide button in IsDecide does not depend on
  // this test.
  if (state.ConfirmDialogOpen) return false;
  const platform::Rect pointer{state.Cursor.x, state.Cursor.y, state.Cursor.x + kPointerSide,
                               state.Cursor.y + kPointerSide};
  return IsRectOverlap(pointer, rect) != 0;
}

int CGalleryScreen::TabUnderPointer(int count) const {
  int found = -1;
  // Neighbouring tabs touch, so the pointer square can cover two: at x 636 it reaches to 644, over
  // the edge at 640, and the later tab, 1, wins.
  for (int i = 0; i < count; ++i)
    if (IsUnderPointer(GalleryTabRect(i))) found = i;
  return found;
}

bool CGalleryScreen::IsDecide(bool onItem) const {
  return (onItem && owner_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly)) ||
         owner_.IsDecideInput(DecideKind::Decide, &kButtonOnly);
}

bool CGalleryScreen::IsCancel() const { return owner_.IsDecideInput(DecideKind::Cancel); }

// The enum's values are positions in g_SystemSe, so the two orders must agree.
void CGalleryScreen::PlaySound(GallerySound sound) const { g_SystemSe[static_cast<int>(sound)].Play(false); }

void CGalleryScreen::SetupTabs(CSprite* tabs, int count) const {
  CTexture& second = owner_.Interface().systemTextures[1];
  // A float, so that the divisions below give fractions of the texture instead of whole numbers.
  constexpr float kSide = kAtlasSide;
  for (int i = 0; i < count; ++i) {
    const float left = static_cast<float>(kGalleryTabSide * i);
    tabs[i].Setup(0, 0, kGalleryTabSide, kGalleryTabSide, left / kSide, kTabSourceTop / kSide,
                  (left + kGalleryTabSide) / kSide, (kTabSourceTop + kGalleryTabSide) / kSide, &second);
  }
}

void CGalleryScreen::DrawTabs(CSprite* tabs, int count, int page, int hovered) const {
  for (int i = 0; i < count; ++i) {
    tabs[i].SetColor(i == page ? kTabCurrent : kTabOther);
    // Set after the page colour, so the current tab also shows the hover colour; a hovered value
    // of -1 matches none.
    if (i == hovered) tabs[i].SetColor(kTabHovered);
    const platform::Rect r = GalleryTabRect(i);
    tabs[i].Draw(owner_.Device(), static_cast<float>(r.left), static_cast<float>(r.top), kGalleryTabSide,
                 kGalleryTabSide);
  }
}

void CGalleryScreen::DrawBackButton(bool lit) const {
  ButtonSprites& back = owner_.Interface().back;
  (lit ? back.lit : back.normal).Draw(owner_.Device(), kGalleryBackX, kGalleryBackY, kGalleryBackSide, kGalleryBackSide);
}

void CGalleryScreen::DrawSelectionFrame(int row, int column) const {
  // One pixel outside the cell on each side, hence 162 by 122: the first cell's frame runs from
  // (52, 143) to (214, 265). The fifth point repeats the first to close it.
  const float x0 = static_cast<float>(kGalleryCellLeft - 1 + kGalleryCellPitchX * column);
  const float y0 = static_cast<float>(kGalleryCellTop - 1 + kGalleryCellPitchY * row);
  const platform::Vec2 points[5] = {{x0, y0}, {x0 + 162, y0}, {x0 + 162, y0 + 122}, {x0, y0 + 122}, {x0, y0}};
  owner_.Interface().line.DrawAnimated(owner_.Device(), points, 5, kSelectionColour, owner_.State().FrameTime);
  g_LastTexture = nullptr;
}

void CGalleryScreen::Leave() const {
  owner_.State().Mode = FrameMode::Title;
  owner_.SubBGLoadFromPNG(1, kBlankPicture);
  owner_.SubBGLoadFromPNG(0, kTitlePicture);
  CSprite& black = owner_.Interface().black;
  black.SetAlpha(255);
  black.SetBlendMode(0);
  owner_.SetFrontChannel(0);
}

void CGalleryScreen::StartReplay(const char* scriptName, bool memories) const {
  AdvState& state = owner_.State();
  CTEXTBOX& textBox = owner_.TextBox();
  CSprite& black = owner_.Interface().black;
  PlaySound(GallerySound::Ok);
  black.SetAlpha(255);
  state.Mode = FrameMode::ScriptPlay;
  state.ScriptState = 0;
  owner_.ScriptReader().Load(scriptName);
  textBox.Advance(-1);
  textBox.SetAlpha(255);
  state.WindowClosedByScript = true;
  state.WindowHiddenByPlayer = false;
  state.SystemMenuOpen = false;
  if (memories) {
    owner_.ClearSceneLayers();
  } else {
    owner_.Background().ClearChannels();
    owner_.Background().ResetTileAlpha();
    owner_.Characters().shown.fill(0);
  }
  textBox.SetNameVisible(false);
  state.AutoMode = false;
  state.SkipMode = false;
  // Covers the gallery already in this frame, which relies on the alpha of 255 set above.
  black.Draw(owner_.Device(), 0, 0, kAdvCanvasWidth, kAdvCanvasHeight);
  // The mode taken up when the script ends, so it has to name the gallery the replay came from.
  state.ScriptReturnMode = memories ? FrameMode::MemoriesGallery : FrameMode::CgGallery;
  state.SaveItemsEnabled = false;
  if (memories) g_App.ActionGame().SetScore(0);
}
