#pragma once
// The options screen: the settings block on two pages of rows of value boxes (presentation and
// text; sound volumes and the gamepad), each box taking effect as it is decided, a dialog that
// puts every setting back to its default, and the settings file written once on leaving.
#include <cstdint>

#include "adv/AdvInterface.h"
#include "adv/screens/ConfirmDialog.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "platform/Geometry.h"

class CADV;

constexpr int kOptionsPages = 2;
// The background: 50 x 38 tiles of 16 x 16 (the last row cut to the picture's 600 rows) in
// eight atlases of 256 tiles; the grid holds 1,900, so none is left out.
constexpr int kOptionsTileColumns = 50;
constexpr int kOptionsTileRows = 38;
constexpr int kOptionsAtlases = 8;
// OptionsBox values of the two buttons; a value box is 0 or more.
constexpr int32_t kOptionsBoxBack = -1;
constexpr int32_t kOptionsBoxReset = -2;

class COptionsScreen {
 public:
  explicit COptionsScreen(CADV& owner);
  COptionsScreen(const COptionsScreen&) = delete;
  COptionsScreen& operator=(const COptionsScreen&) = delete;

  // Once at the engine's start: the background, the tab labels and the reset button.
  void InitConfigScreen();
  void Config_Proc();
  void Config_Flip();
  // One frame of the open reset dialog, over whatever the frame drew.
  void ResetConfirm_Proc();

  int32_t Page() const { return page_; }
  int32_t Item() const { return item_; }
  int32_t Box() const { return box_; }
  ConfirmChoice ResetSelection() const { return resetSelection_; }

 private:
  void LoadBackground();
  // Back to the mode that opened the screen, with the cancel sound and the settings written.
  void Leave();
  void Decide(bool hoveringTab);
  // The row's setting from the box, applied where it shows at once.
  void Store(int row, int box);
  void DrawTabs();
  void DrawTab(int tab, float y);
  void DrawRows();

  CADV& owner_;
  int32_t page_ = 0;      // kept between visits
  int32_t hoverTab_ = 0;  // the last tab hovered
  int32_t item_ = -1;     // the row under the pointer this frame, -1 none
  int32_t box_ = 0;       // the last box or button hovered, kept between frames
  platform::Rect boxRect_{};
  ConfirmChoice resetSelection_ = ConfirmChoice::No;
  CTexture atlases_[kOptionsAtlases];
  CSprite tiles_[kOptionsTileColumns * kOptionsTileRows];  // column by column: column * 38 + row
  CSprite tabLabels_[kOptionsPages];
  ButtonSprites resetButton_;
};
