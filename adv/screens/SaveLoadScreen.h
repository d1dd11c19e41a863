#pragma once
// The save/load screen (frame mode 3): 25 slots on five pages of five, each with its thumbnail
// and caption; saving asks before overwriting when the settings say so. The caller sets the
// page kind and the mode to return to and refreshes the slot list before entering.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/AdvInterface.h"
#include "framework/Dib.h"
#include "framework/Image32.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"

class CADV;

constexpr int kSaveSlotCount = 25;  // slots 0..24 of the slot list
constexpr int kSaveLoadPages = 5;
constexpr int kSaveLoadCells = 5;  // a page's cells; the sixth place of the grid stays empty
constexpr int kSaveLoadPictureColumns = 50;
constexpr int kSaveLoadPictureRows = 38;
// Both pictures' tiles, 2 x 1,900, fill 15 atlases of 256 cells.
constexpr int kSaveLoadAtlases = 15;
// Captions are built far below this; a longer one would be cut at a character boundary.
constexpr size_t kSlotCaptionMax = 255;

// SaveLoadHover values besides the cells 0..4.
constexpr int32_t kHoverBack = -1;
constexpr int32_t kHoverTab = -2;
constexpr int32_t kHoverOverwrite = -3;

class CSaveLoadScreen {
 public:
  explicit CSaveLoadScreen(CADV& owner);
  ~CSaveLoadScreen();
  CSaveLoadScreen(const CSaveLoadScreen&) = delete;
  CSaveLoadScreen& operator=(const CSaveLoadScreen&) = delete;

  // The two pictures' tiles, the tabs, the overwrite button, the panel, the 25 slot textures and
  // the thumbnail canvas; once, at start. Also clears the engine's scene record.
  void InitSaveLoadScreen();
  // Slots 0..24 from the disk: a slot whose file is missing, refused or of another version is
  // shown as empty; a thumbnail that cannot be read leaves the slot's texture as it was.
  void RefreshSaveSlots();
  // The thumbnail at path: black when blank, else every fifth pixel of the captured back buffer.
  // False when there is no captured back buffer or the file cannot be written whole.
  bool SaveThumbnail(const std::string& path, bool blank);
  void SaveLoad_Proc();
  void SaveLoad_Flip();

  static std::string SlotCaption(int64_t modifiedTime, const std::string& comment);

  int32_t Page() const { return page_; }
  int32_t Hover() const { return hover_; }
  bool SaveRequested() const { return saveRequested_; }
  bool OverwriteDialogOpen() const { return overwriteDialogOpen_; }
  int32_t OverwriteSelection() const { return overwriteSelection_; }
  float OverwriteHintAlpha() const { return overwriteHintAlpha_; }

 private:
  void LoadPictures();
  void DialogInput(const platform::Rect& pointer);
  bool IsDecide(bool hovering) const;
  void Act();
  void Leave();
  void Save();
  void DrawSlots();
  void DrawOverwriteButton();
  void DrawTabsAndBack();
  void DrawOverwriteDialog();

  CADV& owner_;
  CTexture atlases_[kSaveLoadAtlases];
  // Column by column: tile (c, r) is c * 38 + r. On the heap: 3,800 sprites would make the engine
  // object itself large.
  std::vector<CSprite> loadTiles_;
  std::vector<CSprite> saveTiles_;
  CSprite tabs_[kSaveLoadPages];
  ButtonSprites overwriteButton_;  // off and on
  CSprite panel_;
  CSprite thumbnailQuad_;
  CTexture thumbnails_[kSaveSlotCount];
  CDIB canvas_;
  CImage32 work_;  // a thumbnail on its way into a slot texture

  bool saveRequested_ = false;
  int32_t hover_ = 0;
  int32_t page_ = 0;
  int32_t hoverTab_ = -1;
  bool overwriteButtonHover_ = false;
  float overwriteHintAlpha_ = 0;
  bool overwriteDialogOpen_ = false;
  int32_t overwriteSelection_ = 0;  // 0 YES, 1 NO
};
