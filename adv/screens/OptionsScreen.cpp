/*
 * Runs the two-page settings screen from one table of rows, which hit testing and drawing both
 * read. Config_Proc finds what the pointer is on and leaves it in item_, box_ and boxRect_; Decide
 * and Store act on these, and Config_Flip draws from them. Changes go into g_Settings at once, and
 * Leave saves them. InitConfigScreen has to run first, as it sets up the background tiles, tab
 * labels and reset button.
 */
#include "adv/screens/OptionsScreen.h"

#include <string>

#include "adv/Adv.h"
#include "adv/screens/OptionsTexts.h"
#include "framework/PackFile.h"
#include "framework/PictureLoader.h"
#include "framework/RectOverlap.h"
#include "framework/app/GameApp.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "platform/DrawTextFormat.h"

namespace {

constexpr char kBackgroundPicture[] = "CONFIG\\OPTION.png";
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 608;
constexpr int kPictureRows = 600;  // the last tile row shows only the top half of its cells
constexpr int kAtlasSidePixels = 256;

constexpr int kDecideSound = 0;
constexpr int kCancelSound = 1;
constexpr int kPointer = 8;

// Two overlapping areas serve the back button: this one makes a click count and mutes the decide
// sound, while kBackButton, 8 pixels further right and down, is the one that selects it.
constexpr platform::Rect kBackArea{720, 520, 784, 584};
constexpr platform::Rect kBackButton{728, 528, 792, 592};
constexpr platform::Rect kResetButton{53, 560, 85, 592};
constexpr float kBackX = 728, kBackY = 528, kBackSide = 64;
constexpr float kResetX = 53, kResetY = 560, kResetSide = 32;

constexpr int kTabLeft = 720;
constexpr int kTabRight = 768;
// The hit area covers the three middle pieces of a tab: tab 0 is drawn from y 22 in 32-pixel
// pieces, so they run from 54 to 150.
constexpr int kTabHitTop = 54;
constexpr int kTabHitHeight = 96;
constexpr int kTabPitch = 128;
constexpr float kTabTops[kOptionsPages] = {22, 150};
constexpr float kPiece = 32;
constexpr float kLabelX = 728, kLabelWidth = 16, kLabelHeight = 96;
constexpr int kUnselectedLabelAlpha = 64;
// Column pieces: the unselected top, middle and bottom, then the selected ones.
constexpr int kSelectedPieces = 3;

constexpr int kRowPitch = 64;
constexpr int kBoxHitHeight = 16;
constexpr int kBoxTextHeight = 32;
constexpr float kBoxBarOffset = 5, kBoxBarHeight = 6;
constexpr uint32_t kCurrentBoxColour = 0xFFB060;
constexpr uint32_t kOtherBoxColour = 0x8F8F8F;
constexpr uint32_t kBoxTextColour = 0xFF000000;
constexpr int kLabelTop = 33;
constexpr int kLabelLeft = 48;
constexpr int kLabelWidthPixels = 640;
constexpr uint32_t kLabelShadowColour = 0xFFC47C50;
constexpr uint32_t kLabelColour = 0xFFFFFFFF;
constexpr float kSeparatorX = 48, kSeparatorOffset = 28, kSeparatorWidth = 624, kSeparatorHeight = 2;
constexpr uint32_t kSeparatorColour = 0xFFB060;
constexpr int kSeparatorAlpha = 128;
constexpr uint32_t kOutlineColour = 0xFFCC3300;

// Where a row's boxes lie and what they say; a box without a text shows its number, counted
// from firstNumber.
struct OptionsRow {
  // Box j starts at x + j * step. In each row of the table the last box ends at 664: eight boxes
  // from 56 give 56 + 7 * 80 + 48, and two from 376 give 376 + 160 + 128.
  int x, boxes, width, step;
  const char* label;
  const char* texts[3];
  int firstNumber;
};
// Page 1 fills four of its eight slots; loops must stop at kRowCounts, as the remaining rows are
// empty and have a null label.
constexpr int kMostRows = 8;
constexpr int kRowCounts[kOptionsPages] = {8, 4};
constexpr OptionsRow kRows[kOptionsPages][kMostRows] = {
    {{376, 2, 128, 160, kLabelWindowMode, {kTextWindowed, kTextFullScreen}, 0},
     {56, 8, 48, 80, kLabelTextSpeed, {}, 1},
     {216, 3, 128, 160, kLabelTextStyle, {kTextStylePlain, kTextStyleShadow, kTextStyleOutline}, 0},
     {56, 8, 48, 80, kLabelAutoSpeed, {}, 1},
     {376, 2, 128, 160, kLabelSkipUnread, {kTextSkipReadOnly, kTextSkipUnread}, 0},
     {376, 2, 128, 160, kLabelChoiceAuto, {kTextRelease, kTextKeep}, 0},
     {376, 2, 128, 160, kLabelChoiceSkip, {kTextRelease, kTextKeep}, 0},
     {216, 3, 128, 160, kLabelEffectSpeed, {kTextEffectNone, kTextEffectNormal, kTextEffectFast}, 0}},
    {{56, 9, 40, 71, kLabelMusic, {kTextVolumeOff}, 0},
     {56, 9, 40, 71, kLabelEffects, {kTextVolumeOff}, 0},
     {56, 9, 40, 71, kLabelVoice, {kTextVolumeOff}, 0},
     {216, 3, 128, 160, kLabelPad, {kTextPadDigital, kTextPadAnalogA, kTextPadAnalogB}, 0}},
};

// The rows in the order of the pages.
enum class Setting {
  // The order must match kRows exactly, because SettingOf computes the value instead of looking it
  // up.
  WindowMode, TextSpeed, TextStyle, AutoSpeed, SkipUnread, ChoiceKeepsAuto, ChoiceKeepsSkip, EffectSpeed,
  MusicVolume, EffectVolume, VoiceVolume, PadPreset
};

// Page 1, row 3 gives 1 * 8 + 3 = 11, PadPreset. This works because page 0 has 8 rows; a row added
// there needs its enumerator at the same place.
Setting SettingOf(int page, int row) { return static_cast<Setting>(page * kRowCounts[0] + row); }

// The effect-speed boxes run "none", "normal", "fast"; the stored values are 2, 0, 1.
constexpr int32_t kEffectSpeedOfBox[3] = {2, 0, 1};

// The reverse of the table above: a stored 0 is found in box 1, "normal". An unknown value gives
// -1, and then no box is marked.
int EffectSpeedBox(int32_t value) {
  for (int box = 0; box < 3; ++box)
    if (kEffectSpeedOfBox[box] == value) return box;
  return -1;
}

// The box that shows the setting's value; -1 when the value has no box.
int CurrentBox(Setting setting) {
  const SystemSettings& s = g_Settings;
  switch (setting) {
    // Taken from the running application rather than the settings, so the mark moves only once the
    // window has really changed.
    case Setting::WindowMode: return g_App.windowed ? 0 : 1;
    case Setting::TextSpeed: return s.textSpeed;
    case Setting::TextStyle: return s.textStyle;
    case Setting::AutoSpeed: return s.autoSpeed;
    case Setting::SkipUnread: return s.skipUnread;
    case Setting::ChoiceKeepsAuto: return s.choiceKeepsAuto;
    case Setting::ChoiceKeepsSkip: return s.choiceKeepsSkip;
    case Setting::EffectSpeed: return EffectSpeedBox(s.effectSpeed);
    case Setting::MusicVolume: return s.musicVolume;
    case Setting::EffectVolume: return s.seVolume;
    case Setting::VoiceVolume: return s.voiceVolume;
    case Setting::PadPreset: return s.padPreset;
  }
  return -1;
}

float F(int v) { return static_cast<float>(v); }

}  // namespace

COptionsScreen::COptionsScreen(CADV& owner) : owner_(owner) {}

void COptionsScreen::InitConfigScreen() {
  LoadBackground();
  CTexture& atlas = owner_.Interface().dialogAtlas;
  constexpr float s = kAtlasSidePixels;
  // The labels stand side by side in the shared dialog atlas, 16 pixels wide each: label 1 covers
  // x 16 to 32 and y 96 to 192.
  for (int t = 0; t < kOptionsPages; ++t)
    tabLabels_[t].Setup(0, 0, kLabelWidth, kLabelHeight, F(16 * t) / s, 96 / s, F(16 * t + 16) / s, 192 / s, &atlas);
  resetButton_.normal.Setup(0, 0, kResetSide, kResetSide, 160 / s, 128 / s, 192 / s, 160 / s, &atlas);
  resetButton_.lit.Setup(0, 0, kResetSide, kResetSide, 160 / s, 160 / s, 192 / s, 192 / s, &atlas);
}

// Opaque atlases: a picture that cannot be read leaves the background black.
void COptionsScreen::LoadBackground() {
  platform::Device* device = owner_.Device();
  for (CTexture& t : atlases_) t.Create(device, kAtlasSidePixels, kAtlasSidePixels, platform::Format::X8R8G8B8);
  // The scratch picture is borrowed from the engine, so it is emptied before use and again once
  // the tiles are packed.
  CImage32& picture = owner_.Scratch();
  picture.Free();
  if (picture.LoadPNG(kBackgroundPicture, g_SystemPack) != 0) picture.Create(kPictureWidth, kPictureHeight);
  CTilePacker packer(atlases_, kOptionsAtlases);
  const int first = packer.Add(picture, kOptionsTileColumns, kOptionsTileRows, kPictureRows);
  packer.Finish();
  for (int c = 0; c < kOptionsTileColumns; ++c)
    for (int r = 0; r < kOptionsTileRows; ++r) {
      // The packer's numbers run along rows, while tiles_ is ordered by columns, the same way
      // Config_Flip reads it. The number splits into an atlas, n / kAtlasCells, and a cell within
      // it, n % kAtlasCells.
      const int n = first + r * kOptionsTileColumns + c;
      const AtlasCell uv = AtlasCellUV(n % kAtlasCells);
      tiles_[c * kOptionsTileRows + r].Setup(0, 0, kTileSize, kTileSize, uv.left, uv.top, uv.right, uv.bottom,
                                            &atlases_[n / kAtlasCells]);
    }
  picture.Free();
}

void COptionsScreen::Config_Proc() {
  AdvState& state = owner_.State();
  // An open question owns the input; without this return, one click could answer it and also
  // change a setting beneath it.
  if (state.ConfirmDialogOpen || state.ResetDialogOpen) return;
  const platform::Rect pointer{state.Cursor.x, state.Cursor.y, state.Cursor.x + kPointer, state.Cursor.y + kPointer};
  bool hovering = false;
  bool hoveringTab = false;
  const bool onBackArea = IsRectOverlap(pointer, kBackArea) != 0;
  if (onBackArea) hovering = true;
  for (int t = 0; t < kOptionsPages; ++t) {
    const platform::Rect tab{kTabLeft, kTabHitTop + kTabPitch * t, kTabRight, kTabHitTop + kTabHitHeight + kTabPitch * t};
    if (IsRectOverlap(pointer, tab)) {
      hoverTab_ = t;
      // Drops an earlier back or reset selection, so those buttons do not stay lit while a tab is
      // pointed at.
      box_ = 0;
      hovering = hoveringTab = true;
    }
  }
  // The row is found afresh each frame, but box_ is kept. With the pointer on nothing, the decide
  // button therefore still acts on a back or reset button that was pointed at last.
  item_ = -1;
  if (IsRectOverlap(pointer, kBackButton)) {
    box_ = kOptionsBoxBack;
    hovering = true;
  }
  // Only the top 16 pixels of a row's 64 react. Row 1, box 2 of the first page spans x 216 to 264
  // and y 128 to 144. The search ends at the first hit, as the boxes of a row lie further apart
  // than the 8-pixel pointer is wide.
  for (int row = 0; row < kRowCounts[page_] && item_ == -1; ++row) {
    const OptionsRow& r = kRows[page_][row];
    for (int j = 0; j < r.boxes; ++j) {
      const int left = r.x + j * r.step;
      const int top = kRowPitch * (row + 1);
      const platform::Rect box{left, top, left + r.width, top + kBoxHitHeight};
      if (IsRectOverlap(pointer, box)) {
        item_ = row;
        box_ = j;
        boxRect_ = box;
        hovering = true;
        break;
      }
    }
  }
  if (IsRectOverlap(pointer, kResetButton)) {
    box_ = kOptionsBoxReset;
    hovering = true;
  }

  // Cancel comes before the decision, so a frame with both leaves the screen and stores nothing.
  if (owner_.IsDecideInput(DecideKind::Cancel)) {
    Leave();
    return;
  }
  const bool decided = (hovering && owner_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly)) ||
                       owner_.IsDecideInput(DecideKind::Decide, &kButtonOnly);
  if (!decided) return;
  // Leave plays the cancel sound itself; over the back area the decide sound would play on top of
  // it.
  if (!onBackArea) g_SystemSe[kDecideSound].Play(false);
  Decide(hoveringTab);
}

// A tab wins over a row, and a row over the two buttons. The tab must be passed in because
// hoverTab_ keeps its last value and cannot tell whether the pointer is there now.
void COptionsScreen::Decide(bool hoveringTab) {
  AdvState& state = owner_.State();
  if (hoveringTab) {
    page_ = hoverTab_;
    return;
  }
  if (item_ != -1) {
    Store(item_, box_);
    return;
  }
  if (box_ == kOptionsBoxBack) {
    Leave();
  } else if (box_ == kOptionsBoxReset && !state.ResetDialogOpen) {
    state.ResetDialogOpen = true;
    resetSelection_ = ConfirmChoice::No;
  }
}

void COptionsScreen::Leave() {
  AdvState& state = owner_.State();
  // Only the title and the system menu open the screen; without either the title is the way out.
  state.Mode = state.OptionsReturnMode == FrameMode::None ? FrameMode::Title : state.OptionsReturnMode;
  g_SystemSe[kCancelSound].Play(false);
  // The window mode is passed from the application, since Store asks for a change of it without
  // touching the settings.
  SaveSystemData(g_App.windowed);
}

// For most rows the box index is itself the stored value. The window mode and the effect speed
// differ: the first is a request to the engine, the second goes through kEffectSpeedOfBox, where
// box 0 stores 2.
void COptionsScreen::Store(int row, int box) {
  SystemSettings& s = g_Settings;
  const auto flag = static_cast<uint8_t>(box);
  switch (SettingOf(page_, row)) {
    case Setting::WindowMode:
      // Asks for a switch only when the box differs from the present mode; choosing the mode
      // already in use does nothing.
      if ((box == 0) != (g_App.windowed != 0)) owner_.State().WindowModeRequest = true;
      break;
    case Setting::TextSpeed: s.textSpeed = box; break;
    case Setting::TextStyle:
      s.textStyle = box;
      // Settings that another object holds a copy of are handed on here, so the change takes
      // effect while the screen is still open. The volumes below follow the same pattern.
      owner_.TextBox().SetShadowMode(box);
      break;
    case Setting::AutoSpeed: s.autoSpeed = box; break;
    case Setting::SkipUnread: s.skipUnread = flag; break;
    case Setting::ChoiceKeepsAuto: s.choiceKeepsAuto = flag; break;
    case Setting::ChoiceKeepsSkip: s.choiceKeepsSkip = flag; break;
    case Setting::EffectSpeed: s.effectSpeed = kEffectSpeedOfBox[box]; break;
    case Setting::MusicVolume:
      s.musicVolume = box;
      SetMusicVolume(VolumeForStep(kMusicVolumeTable, box));
      break;
    case Setting::EffectVolume:
      s.seVolume = box;
      SetEffectVolume(VolumeForStep(kEffectVolumeTable, box));
      break;
    case Setting::VoiceVolume:
      s.voiceVolume = box;
      SetVoiceVolume(VolumeForStep(kVoiceVolumeTable, box));
      break;
    case Setting::PadPreset: s.padPreset = box; break;
  }
}

// Draws back to front: background tiles, frames, tabs, buttons, rows, and last the outline around
// the box under the pointer. It reads the selection and leaves it unchanged.
void COptionsScreen::Config_Flip() {
  platform::Device* device = owner_.Device();
  for (int c = 0; c < kOptionsTileColumns; ++c)
    for (int r = 0; r < kOptionsTileRows; ++r)
      tiles_[c * kOptionsTileRows + r].Draw(device, F(kTileSize * c), F(kTileSize * r), kTileSize, kTileSize);
  owner_.DrawTiledFrame(0, 0, 22, 17);
  owner_.DrawFrameAlpha(32, 32, 664, 512, 0x231206, 128);
  DrawTabs();
  CAdvInterface& ui = owner_.Interface();
  // With a row under the pointer, box_ is an index into that row, so it may be compared with the
  // button values only when item_ is -1.
  const bool onButton = item_ == -1;
  (onButton && box_ == kOptionsBoxBack ? ui.back.lit : ui.back.normal).Draw(device, kBackX, kBackY, kBackSide, kBackSide);
  (onButton && box_ == kOptionsBoxReset ? resetButton_.lit : resetButton_.normal)
      .Draw(device, kResetX, kResetY, kResetSide, kResetSide);
  DrawRows();
  if (item_ != -1) {
    const platform::Rect& b = boxRect_;
    // Five points, the last equal to the first, close the loop. For a box from (216, 128) to (264,
    // 144) it runs from (207, 124) to (271, 146).
    const platform::Vec2 outline[] = {{F(b.left - 9), F(b.top - 4)},
                                      {F(b.right + 7), F(b.top - 4)},
                                      {F(b.right + 7), F(b.bottom + 2)},
                                      {F(b.left - 9), F(b.bottom + 2)},
                                      {F(b.left - 9), F(b.top - 4)}};
    ui.line.DrawAnimated(device, outline, 5, kOutlineColour, owner_.State().FrameTime);
  }
}

// Tab 0 last: its bottom piece lies over the top of tab 1.
void COptionsScreen::DrawTabs() {
  for (int tab = kOptionsPages - 1; tab >= 0; --tab) DrawTab(tab, kTabTops[tab]);
}

void COptionsScreen::DrawTab(int tab, float y) {
  platform::Device* device = owner_.Device();
  // The selected set follows the unselected one in the same array, so adding 3 makes indices 0 to
  // 2 mean top, middle and bottom for either.
  CSprite* pieces = owner_.Interface().columnPieces + (tab == page_ ? kSelectedPieces : 0);
  pieces[0].Draw(device, kTabLeft, y, kPiece, kPiece);
  // The middle piece is repeated three times, which makes a tab 5 * 32 = 160 pixels tall and
  // leaves 96 for the label.
  for (int i = 1; i <= 3; ++i) pieces[1].Draw(device, kTabLeft, y + kPiece * F(i), kPiece, kPiece);
  pieces[2].Draw(device, kTabLeft, y + 4 * kPiece, kPiece, kPiece);
  CSprite& label = tabLabels_[tab];
  label.SetAlpha(tab == page_ ? 255 : kUnselectedLabelAlpha);
  label.Draw(device, kLabelX, y + kPiece, kLabelWidth, kLabelHeight);
}

void COptionsScreen::DrawRows() {
  platform::Device* device = owner_.Device();
  CAdvInterface& ui = owner_.Interface();
  // Copies the real window mode into the settings each time the first page is drawn, so they
  // follow a switch that happens after Store's request.
  if (page_ == 0) g_Settings.windowMode = g_App.windowed;
  for (int i = 0; i < kRowCounts[page_]; ++i) {
    const OptionsRow& row = kRows[page_][i];
    const int y = kLabelTop + kRowPitch * i;
    // The shadow lies one pixel up and left of the face and one pixel down and right of it, at the
    // same two places in both passes. The face has to come last to stay on top.
    for (int pass = 0; pass < 2; ++pass) {
      platform::Rect upper{kLabelLeft - 1, y - 2, kLabelLeft - 1 + kLabelWidthPixels, y + 30};
      platform::Rect lower{kLabelLeft + 1, y, kLabelLeft + 1 + kLabelWidthPixels, y + 32};
      ui.font20Italic.DrawText(row.label, &upper, kLabelShadowColour, platform::kDtLeft | platform::kDtTop);
      ui.font20Italic.DrawText(row.label, &lower, kLabelShadowColour, platform::kDtLeft | platform::kDtTop);
    }
    platform::Rect face{kLabelLeft, y - 1, kLabelLeft + kLabelWidthPixels, y + 31};
    ui.font20Italic.DrawText(row.label, &face, kLabelColour, platform::kDtLeft | platform::kDtTop);
    // The first row needs no line above it. For row 1 the line lies at y 64 + 28 = 92, between the
    // boxes of row 0 and the label that starts near 96.
    if (i > 0) {
      // The tiles under the separator were drawn nearer than the engine's rectangle depth.
      device->SetRenderState(platform::RenderState::ZEnable, 0);
      owner_.DrawColorRect(kSeparatorX, F(kRowPitch * i) + kSeparatorOffset, kSeparatorWidth, kSeparatorHeight,
                           kSeparatorColour, kSeparatorAlpha);
      // Depth testing is switched back on at once, so that only the separator is drawn without it.
      device->SetRenderState(platform::RenderState::ZEnable, 1);
    }
    const int current = CurrentBox(SettingOf(page_, i));
    // The same formula as in Config_Proc; the two must change together, or clicks would miss the
    // boxes drawn.
    const int top = kRowPitch * (i + 1);
    for (int j = 0; j < row.boxes; ++j) {
      const int left = row.x + j * row.step;
      owner_.DrawFrameAlpha(F(left), F(top) + kBoxBarOffset, F(row.width), kBoxBarHeight,
                            j == current ? kCurrentBoxColour : kOtherBoxColour, 255);
      // The table holds three texts a row, so box 3 and later ones show numbers. A volume row has
      // one text for box 0 and then shows 1 to 8; the speed rows have none and count from 1 to 8.
      const char* text = j < 3 ? row.texts[j] : nullptr;
      const std::string number = std::to_string(row.firstNumber + j);
      platform::Rect cell{left, top, left + row.width, top + kBoxTextHeight};
      ui.font16.DrawText(text != nullptr ? text : number, &cell, kBoxTextColour, platform::kDtCenter);
    }
  }
}

// Runs while ResetDialogOpen is set, which also keeps Config_Proc idle. Open leaves everything for
// the next frame; the other answers lower the flag.
void COptionsScreen::ResetConfirm_Proc() {
  AdvState& state = owner_.State();
  switch (RunYesNoDialog(owner_, resetSelection_, kResetQuestion)) {
    case DialogAnswer::Closed:
    case DialogAnswer::No:
      state.ResetDialogOpen = false;
      break;
    case DialogAnswer::Yes:
      // Comes first, because the volume and style calls below read the new values from g_Settings
      // to pass them on.
      ResetSettings(g_App.windowed, g_App.IsRunningFullScreen());
      state.ResetDialogOpen = false;
      SetMusicVolume(VolumeForStep(kMusicVolumeTable, g_Settings.musicVolume));
      SetEffectVolume(VolumeForStep(kEffectVolumeTable, g_Settings.seVolume));
      SetVoiceVolume(VolumeForStep(kVoiceVolumeTable, g_Settings.voiceVolume));
      // The message window shows the default style at once, as the screen's boxes do.
      owner_.TextBox().SetShadowMode(g_Settings.textStyle);
      break;
    case DialogAnswer::Open:
      break;
  }
}
