/*
 * Runs a paged grid of save slots in two passes: SaveLoad_Proc turns pointer, button and key input
 * into state, and SaveLoad_Flip draws that state. They meet in saveRequested_: a decided cell or a
 * YES in the overwrite dialog only raises it, and the next Flip saves before it draws, because the
 * thumbnail is read from the device's back buffer. hover_ keeps the last item touched and with
 * page_ names the slot, so neither may change while a save or the dialog is pending.
 * InitSaveLoadScreen has to run first; RefreshSaveSlots then fills captions and thumbnail textures
 * from disk.
 */
#include "adv/screens/SaveLoadScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adv/Adv.h"
#include "adv/scene/SaveSlotFile.h"
#include "adv/scene/SceneTexts.h"
#include "adv/scene/SlotThumbnail.h"
#include "adv/screens/SaveLoadTexts.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/PictureLoader.h"
#include "framework/RectOverlap.h"
#include "framework/SjisString.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SoundChannels.h"
#include "framework/app/SystemSettings.h"
#include "platform/DrawTextFormat.h"
#include "platform/sys/FileStatus.h"

namespace {

constexpr char kSource[] = "CADV::SaveLoad_Flip";
constexpr char kPictureFolder[] = "CONFIG\\%s";
constexpr int kSlotTextureSide = 256;
constexpr int kCancelSound = 1;
// Side of the square, reaching right and down from the cursor, that is tested against the hit
// areas. It can touch two neighbours at once: with the cursor at x 403 it spans 403 to 411 and
// overlaps the cells on both sides of x 407.
constexpr int kPointer = 8;
constexpr float kEngineSpriteDepth = 0.9f;

constexpr int kCellWidth = 354;  // the cell's hit area; its panel and frame are 340 wide
constexpr int kCellHeight = 120;
constexpr int kPanelWidth = 340;
// Hit areas only. The draw methods repeat these positions as plain numbers, here 728, 528 with a
// size of 64 x 64, so an item that moves has to move in both places.
constexpr platform::Rect kBackRect{728, 528, 792, 592};
constexpr platform::Rect kOverwriteRect{53, 560, 85, 592};
constexpr platform::Rect kYesRect{256, 332, 384, 364};
constexpr platform::Rect kNoRect{416, 332, 544, 364};
constexpr int kTabX = 576;
constexpr int kTabY = 512;
constexpr int kTabSide = 32;

constexpr uint32_t kSavePanelTint = 0xFF6060;
constexpr uint32_t kLoadPanelTint = 0xA0A0FF;
constexpr int kPanelAlpha = 128;
constexpr uint32_t kHoverLine = 0xFFFFAAAA;
constexpr uint32_t kCurrentTab = 0x00FF00;
constexpr uint32_t kHoveredTab = 0xFF6060;
constexpr uint32_t kCaptionColour = 0xFF000000;
constexpr uint32_t kHintFrameColour = 0xFFCC99;
constexpr uint32_t kDialogFrameColour = 0x000000;
constexpr uint32_t kQuestionColour = 0xFFFFFFFF;
constexpr float kHintRise = 0.5f;  // alpha units per ms
constexpr float kHintFall = 0.2f;

// Cells fill two columns left to right, then down: cell 3 lies at x 53 + 354 = 407 and y 144 + 135
// = 279, cell 4 at 53, 414.
int CellX(int cell) { return 53 + 354 * (cell % 2); }
int CellY(int cell) { return 144 + 135 * (cell / 2); }

// Makes a sprite of the same pixel size as its cut. The texture has to be 256 square for the
// division to hold: tab 2, pixels 192, 64 to 224, 96, becomes 0.75, 0.25 to 0.875, 0.375.
void Cut(CSprite& sprite, CTexture& texture, int left, int top, int right, int bottom) {
  constexpr float s = kSlotTextureSide;
  sprite.Setup(0, 0, static_cast<float>(right - left), static_cast<float>(bottom - top), left / s, top / s, right / s,
               bottom / s, &texture);
}

}  // namespace

CSaveLoadScreen::CSaveLoadScreen(CADV& owner) : owner_(owner) {}

CSaveLoadScreen::~CSaveLoadScreen() { canvas_.Release(); }

void CSaveLoadScreen::InitSaveLoadScreen() {
  platform::Device* device = owner_.Device();
  CAdvInterface& ui = owner_.Interface();
  LoadPictures();
  for (int t = 0; t < kSaveLoadPages; ++t) Cut(tabs_[t], ui.systemTextures[1], 192, 32 * t, 224, 32 * t + 32);
  Cut(overwriteButton_.normal, ui.dialogAtlas, 192, 192, 224, 224);
  Cut(overwriteButton_.lit, ui.dialogAtlas, 224, 192, 256, 224);
  panel_.SetupUntextured(0, 0, 8, 8);
  panel_.SetAlpha(kPanelAlpha);
  for (CTexture& t : thumbnails_) t.Create(device, kSlotTextureSide, kSlotTextureSide, platform::Format::X8R8G8B8);
  // One quad serves all slots; DrawSlots gives it the slot's own texture before each draw. Its
  // texture coordinates end at the thumbnail's edge, so the rest of the 256 square never shows.
  thumbnailQuad_.Setup(0, 0, kThumbnailWidth, kThumbnailHeight, 0, 0,
                       static_cast<float>(kThumbnailWidth) / kSlotTextureSide,
                       static_cast<float>(kThumbnailHeight) / kSlotTextureSide, &thumbnails_[0]);
  work_.Create(kSlotTextureSide, kSlotTextureSide);
  canvas_.CreateCanvas(kThumbnailWidth, kThumbnailHeight);
  owner_.Scene().Clear();
}

// The load picture's tiles come first, then the save picture's, numbered across both. A picture
// that cannot be read leaves its cells transparent, so the screen shows black behind its parts.
void CSaveLoadScreen::LoadPictures() {
  platform::Device* device = owner_.Device();
  for (CTexture& t : atlases_) t.Create(device, kAtlasSide, kAtlasSide, platform::Format::X8R8G8B8);
  CImage32& picture = owner_.Scratch();
  CTilePacker packer(atlases_, kSaveLoadAtlases);
  auto place = [&](std::vector<CSprite>& tiles, const char* file) {
    tiles.assign(kSaveLoadPictureColumns * kSaveLoadPictureRows, CSprite{});
    char name[64];
    std::snprintf(name, sizeof name, kPictureFolder, file);
    picture.Free();
    picture.LoadPNG(name, g_SystemPack);
    const int first = packer.Add(picture, kSaveLoadPictureColumns, kSaveLoadPictureRows);
    for (int c = 0; c < kSaveLoadPictureColumns; ++c)
      for (int r = 0; r < kSaveLoadPictureRows; ++r) {
        // Atlas numbers run row by row, but the sprite list runs column by column. Column 10, row
        // 3 of the save picture is number 1,900 + 3 * 50 + 10 = 2,060, which is cell 12 of atlas
        // 8, and is stored at 10 * 38 + 3 = 383.
        const int n = first + r * kSaveLoadPictureColumns + c;
        const AtlasCell uv = AtlasCellUV(n % kAtlasCells);
        tiles[static_cast<size_t>(c * kSaveLoadPictureRows + r)].Setup(0, 0, kTileSize, kTileSize, uv.left, uv.top,
                                                                       uv.right, uv.bottom,
                                                                       &atlases_[n / kAtlasCells]);
      }
  };
  place(loadTiles_, "load.png");
  place(saveTiles_, "save.png");
  // Called once after both pictures, because they share the packer: 3,800 tiles fill 14 atlases
  // and leave 216 in the last.
  packer.Finish();
  picture.Free();
}

std::string CSaveLoadScreen::SlotCaption(int64_t modifiedTime, const std::string& comment) {
  const platform::LocalTime t = platform::ToLocalTime(modifiedTime);
  // Brings any weekday number into 0 to 6 before it indexes the names; -1 becomes 6 and 7 becomes
  // 0.
  const int weekday = ((t.weekday % 7) + 7) % 7;
  char text[kSlotCaptionMax + 64];
  std::snprintf(text, sizeof text, "20%02d/%02d/%02d(%s)\n%02d:%02d:%02d\n\n", t.year - 2000, t.month, t.day,
                kTextWeekdays[weekday], t.hour, t.minute, t.second);
  std::string caption = std::string(text) + comment;
  // The comment may hold two-byte characters, so the cut moves back to a boundary instead of
  // leaving half a character at the end.
  if (caption.size() > kSlotCaptionMax) caption.resize(CSjisString::CharBoundaryAtOrBefore(caption, kSlotCaptionMax));
  return caption;
}

void CSaveLoadScreen::RefreshSaveSlots() {
  for (int n = 0; n < kSaveSlotCount; ++n) {
    SaveSlotInfo& info = owner_.SlotInfo(n);
    SceneRecord record;
    // A slot that has gone since the last look is shown as empty, not as it was.
    if (ReadSaveSlotFile(n, record) != SlotRead::Accepted) {
      info = SaveSlotInfo{};
      continue;
    }
    info.exists = true;
    platform::FileStatus status;
    // When the status cannot be read the slot still counts as existing, but its time and caption
    // stay as they were.
    if (platform::GetFileStatus(SaveSlotPath(n), status)) {
      info.status = status;
      info.text = SlotCaption(status.modifiedTime, GetFixedText(record.comment));
    }
    if (!ReadSlotThumbnail(n, canvas_)) continue;
    const size_t rowBytes = static_cast<size_t>(kThumbnailWidth) * 4;
    const size_t canvasPitch = static_cast<size_t>(canvas_.GetWidth()) * 4;
    // Copied row by row because the pitches differ: a row of work_ is 256 * 4 = 1,024 bytes, a
    // canvas row only the canvas width times 4.
    for (int row = 0; row < kThumbnailHeight; ++row) {
      std::memcpy(work_.GetPixels() + static_cast<size_t>(row) * kSlotTextureSide * 4,
                  canvas_.GetBits() + static_cast<size_t>(row) * canvasPitch, rowBytes);
    }
    thumbnails_[n].Upload(work_.GetPixels());
  }
}

bool CSaveLoadScreen::SaveThumbnail(const std::string& path, bool blank) {
  // canvas_ is shared with RefreshSaveSlots and may still hold the last slot picture read. Making
  // it anew is what leaves a blank thumbnail black.
  canvas_.CreateCanvas(kThumbnailWidth, kThumbnailHeight);
  if (!blank) {
    if (!g_App.thumbnail) return false;
    CaptureThumbnail(platform::ReadSurfacePixels(g_App.thumbnail), canvas_);
  }
  return WriteSlotThumbnail(path, canvas_);
}

// A click counts only over an item, while a button counts wherever the pointer is and acts on the
// item hovered last.
bool CSaveLoadScreen::IsDecide(bool hovering) const {
  return (hovering && owner_.IsDecideInput(DecideKind::Decide, &kAnyClickOnly)) ||
         owner_.IsDecideInput(DecideKind::Decide, &kButtonOnly);
}

void CSaveLoadScreen::SaveLoad_Proc() {
  AdvState& state = owner_.State();
  if (saveRequested_ || state.ConfirmDialogOpen) return;
  const platform::Rect pointer{state.Cursor.x, state.Cursor.y, state.Cursor.x + kPointer, state.Cursor.y + kPointer};
  // The hit tests below are skipped while the question is open, so hover_ still names the cell it
  // was asked about when Save runs.
  if (g_Settings.confirmOverwrite != 0 && overwriteDialogOpen_) {
    DialogInput(pointer);
    return;
  }

  bool hovering = false;
  // Where areas overlap, the later test wins, so the order of the calls below matters: the last
  // tab reaches x 736, y 544 and covers a corner of the back button, and there the tab is chosen.
  auto hit = [&](const platform::Rect& r, int32_t what) {
    if (!IsRectOverlap(pointer, r)) return false;
    hover_ = what;
    hovering = true;
    return true;
  };
  hit(kBackRect, kHoverBack);
  for (int c = 0; c < kSaveLoadCells; ++c) hit({CellX(c), CellY(c), CellX(c) + kCellWidth, CellY(c) + kCellHeight}, c);
  // The mode is tested first, so on the load page the button's area never changes hover_.
  overwriteButtonHover_ = state.SaveMode && hit(kOverwriteRect, kHoverOverwrite);
  // Cleared on each pass, unlike hover_, so that a tab is marked only while the pointer is on it.
  hoverTab_ = -1;
  for (int t = 0; t < kSaveLoadPages; ++t) {
    const int x = kTabX + kTabSide * t;
    if (hit({x, kTabY, x + kTabSide, kTabY + kTabSide}, kHoverTab)) hoverTab_ = t;
  }

  if (IsDecide(hovering)) Act();
  if (owner_.IsDecideInput(DecideKind::Cancel)) {
    Leave();
    state.RightClick = false;
  }
}

void CSaveLoadScreen::DialogInput(const platform::Rect& pointer) {
  bool hovering = false;
  if (IsRectOverlap(pointer, kYesRect)) {
    overwriteSelection_ = 0;
    hovering = true;
  }
  if (IsRectOverlap(pointer, kNoRect)) {
    overwriteSelection_ = 1;
    hovering = true;
  }
  bool decided = IsDecide(hovering);
  // Escape and the cancel button answer NO whatever was selected, and close the dialog.
  if (g_Input.IsKeyPressed(kKeyEscape) || g_App.IsTriggered(kButtonCancel, 0)) {
    overwriteSelection_ = 1;
    decided = true;
  }
  if (!decided) return;
  overwriteDialogOpen_ = false;
  saveRequested_ = overwriteSelection_ == 0;
}

void CSaveLoadScreen::Act() {
  AdvState& state = owner_.State();
  if (hover_ >= 0 && hover_ < kSaveLoadCells) {
    const int slot = page_ * kSaveLoadCells + hover_;
    if (state.SaveMode) {
      // Only an occupied slot raises the question; an empty one is saved at once even with the
      // setting on.
      if (g_Settings.confirmOverwrite != 0 && owner_.SlotInfo(slot).exists) {
        overwriteDialogOpen_ = true;
      } else {
        saveRequested_ = true;
      }
      return;
    }
    // A failed load leaves the screen open, with none of the mode changes below.
    if (!owner_.LoadSaveSlot(slot)) return;
    state.SystemMenuOpen = false;
    state.AutoMode = false;
    state.SkipMode = false;
    owner_.TextBox().Advance(-1);
    state.Mode = FrameMode::ScriptPlay;
    state.ScriptReturnMode = FrameMode::Title;
    return;
  }
  switch (hover_) {
    case kHoverOverwrite:
      g_Settings.confirmOverwrite = g_Settings.confirmOverwrite != 0 ? 0 : 1;
      break;
    case kHoverTab:
      // hover_ can still say tab after the pointer has left it, and a button press then arrives
      // with hoverTab_ at -1. Without the test page_ would become -1 and give negative slot
      // numbers.
      if (hoverTab_ >= 0) page_ = hoverTab_;
      break;
    case kHoverBack:
      Leave();
      break;
    default:
      break;
  }
}

void CSaveLoadScreen::Leave() {
  g_SystemSe[kCancelSound].Play(false);
  owner_.State().Mode = owner_.State().SaveLoadReturnMode;
}

// The scene's pictures without the window go into the thumbnail when the screen came from
// script play. The thumbnail is written first, so the folder is made before it; a slot that
// cannot be written gets its old thumbnail back, so a failed save leaves both files as they were.
void CSaveLoadScreen::Save() {
  AdvState& state = owner_.State();
  platform::Device* device = owner_.Device();
  const int slot = page_ * kSaveLoadCells + hover_;
  if (state.SaveLoadReturnMode == FrameMode::ScriptPlay) {
    owner_.DrawScene();
    owner_.DrawCharacters();
  }
  // The scene is ended before the back buffer is read and begun again below, so the caller's frame
  // continues as if nothing had intervened.
  device->EndScene();
  const bool captured = device->GetBackBuffer(0, 0, 0, &g_App.thumbnail) == platform::kOk;
  if (!captured) LogAt(2, kTextNoBackBuffer, kSource, 0);
  if (hover_ >= 0 && hover_ < kSaveLoadCells) {
    const std::string path = SlotThumbnailPath(slot);
    CreateSaveFolder();
    // Has to be made before SaveThumbnail overwrites the file, or there would be no old picture to
    // put back.
    const CKeptThumbnail kept(path);
    bool saved = false;
    if (SaveThumbnail(path, !captured)) {
      saved = owner_.WriteSaveSlot(slot);
      if (!saved) kept.PutBack();
    }
    if (saved) {
      owner_.UpdateSlotInfo(slot);
      RefreshSaveSlots();
    } else {
      LogAt(2, captured ? kTextCaptureSaveFailed : kTextSaveFailed, kSource, 0);
    }
  }
  platform::SafeRelease(g_App.thumbnail);
  // Wipes the picture drawn for the thumbnail, so that the screen's own parts start on black.
  device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  saveRequested_ = false;
}

void CSaveLoadScreen::SaveLoad_Flip() {
  AdvState& state = owner_.State();
  platform::Device* device = owner_.Device();
  // Comes before any of the screen's drawing, so its panels and tiles are not in the captured
  // picture.
  if (saveRequested_) Save();
  panel_.SetColor(state.SaveMode ? kSavePanelTint : kLoadPanelTint);
  std::vector<CSprite>& tiles = state.SaveMode ? saveTiles_ : loadTiles_;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const auto c = static_cast<float>(i / kSaveLoadPictureRows);
    const auto r = static_cast<float>(i % kSaveLoadPictureRows);
    tiles[i].Draw(device, kTileSize * c, kTileSize * r, kTileSize, kTileSize);
  }
  DrawSlots();
  if (state.SaveMode) DrawOverwriteButton();
  DrawTabsAndBack();
  if (overwriteDialogOpen_) DrawOverwriteDialog();
}

void CSaveLoadScreen::DrawSlots() {
  AdvState& state = owner_.State();
  platform::Device* device = owner_.Device();
  CAdvInterface& ui = owner_.Interface();
  for (int cell = 0; cell < kSaveLoadCells; ++cell) {
    const int slot = page_ * kSaveLoadCells + cell;
    const SaveSlotInfo& info = owner_.SlotInfo(slot);
    const float x = static_cast<float>(CellX(cell));
    const float y = static_cast<float>(CellY(cell));
    panel_.Draw(device, x - 1, y, kPanelWidth, kCellHeight);
    if (info.exists) {
      thumbnailQuad_.SetTexture(&thumbnails_[slot]);
      thumbnailQuad_.Draw(device, x, y, kThumbnailWidth, kThumbnailHeight);
    }
    platform::Rect caption{CellX(cell) + 169, CellY(cell) + 9, CellX(cell) + 319, CellY(cell) + 129};
    ui.font18.DrawText(info.status.modifiedTime == 0 ? std::string(kTextNoData) : info.text, &caption,
                       kCaptionColour, platform::kDtRight | platform::kDtWordBreak);
    // Marks the last cell hovered even after the pointer has moved off, which shows what a button
    // press would choose.
    if (cell == hover_) {
      const platform::Vec2 frame[] = {{x, y}, {x + kPanelWidth, y}, {x + kPanelWidth, y + kCellHeight},
                                      {x, y + kCellHeight}, {x, y}};
      ui.line.DrawAnimated(device, frame, 5, kHoverLine, state.FrameTime);
    }
  }
}

void CSaveLoadScreen::DrawOverwriteButton() {
  AdvState& state = owner_.State();
  platform::Device* device = owner_.Device();
  CAdvInterface& ui = owner_.Interface();
  const bool asks = g_Settings.confirmOverwrite != 0;
  (asks ? overwriteButton_.lit : overwriteButton_.normal).Draw(device, 53, 560, 32, 32);
  const float dt = static_cast<float>(state.FrameTime);
  if (overwriteButtonHover_) {
    // The hint fades in over 255 / 0.5 = 510 ms and out over 255 / 0.2 = 1,275 ms. The limit of
    // 255 also matters for the text colour below, where alpha is shifted into the top byte and 256
    // would wrap to 0.
    overwriteHintAlpha_ = std::min(255.0f, overwriteHintAlpha_ + dt * kHintRise);
    const platform::Vec2 outline[] = {{53, 560}, {85, 560}, {85, 592}, {53, 592}, {53, 560}};
    ui.line.DrawAnimated(device, outline, 5, kHoverLine, state.FrameTime);
  } else {
    overwriteHintAlpha_ = std::max(0.0f, overwriteHintAlpha_ - dt * kHintFall);
  }
  if (overwriteHintAlpha_ <= 0) return;
  const int alpha = static_cast<int>(overwriteHintAlpha_);
  owner_.DrawFrameAlpha(101, 572, 256, 8, kHintFrameColour, alpha);
  platform::Rect hint{101, 570, 357, 586};
  ui.font12.DrawText(asks ? kTextOverwriteAsks : kTextOverwriteSilent, &hint, static_cast<uint32_t>(alpha) << 24,
                     platform::kDtCenter);
}

void CSaveLoadScreen::DrawTabsAndBack() {
  platform::Device* device = owner_.Device();
  CAdvInterface& ui = owner_.Interface();
  for (int t = 0; t < kSaveLoadPages; ++t) {
    // The current page's colour takes precedence over the hover colour.
    tabs_[t].SetColor(t == page_ ? kCurrentTab : t == hoverTab_ ? kHoveredTab : 0xFFFFFF);
    tabs_[t].Draw(device, static_cast<float>(kTabX + kTabSide * t), kTabY, kTabSide, kTabSide);
  }
  (hover_ == kHoverBack ? ui.back.lit : ui.back.normal).Draw(device, 728, 528, 64, 64);
}

void CSaveLoadScreen::DrawOverwriteDialog() {
  platform::Device* device = owner_.Device();
  CAdvInterface& ui = owner_.Interface();
  // Depth testing is off so the dialog covers everything drawn before it. Both this state and the
  // global sprite depth are put back at the end, since later sprites use them too.
  device->SetRenderState(platform::RenderState::ZEnable, 0);
  g_SpriteDepth = 0;
  owner_.DrawFrame(240, 236, 320, 128, kDialogFrameColour);
  const bool yes = overwriteSelection_ == 0;
  (yes ? ui.yes.lit : ui.yes.normal).Draw(device, 256, 332, 128, 32);
  (yes ? ui.no.normal : ui.no.lit).Draw(device, 416, 332, 128, 32);
  platform::Rect question{240, 268, 560, 300};
  ui.font16.DrawText(kTextOverwriteQuestion, &question, kQuestionColour, platform::kDtCenter);
  device->SetRenderState(platform::RenderState::ZEnable, 1);
  g_SpriteDepth = kEngineSpriteDepth;
}
