#pragma once
// What the four gallery screens share: the pointer and its tests, decide and cancel, the back
// button, the page tabs, the way back to the title and the scene a replay starts from.
#include <cstdint>

#include "framework/Sprite.h"
#include "platform/Geometry.h"

class CADV;

constexpr platform::Rect kGalleryBackRect{720, 520, 784, 584};
constexpr float kGalleryBackX = 728;
constexpr float kGalleryBackY = 528;
constexpr float kGalleryBackSide = 64;

// Cells of the thumbnail galleries: row r, column c.
constexpr int kGalleryCellColumns = 4;
constexpr int kGalleryCellRows = 3;
constexpr int kGalleryCellLeft = 53;
constexpr int kGalleryCellTop = 144;
constexpr int kGalleryCellPitchX = 177;
constexpr int kGalleryCellPitchY = 135;

// The page tabs cut from the second system texture: the memories gallery uses the first two.
constexpr int kGalleryTabSprites = 3;
constexpr int kGalleryTabLeft = 608;
constexpr int kGalleryTabTop = 512;
constexpr int kGalleryTabSide = 32;

// Which focus a gallery's decide acts on.
enum class GalleryFocus : int32_t { Cell = 0, Tab = 1, Back = 3 };

enum class GallerySound : int { Ok = 0, Cancel = 1 };

// Rectangle of a thumbnail cell and of page tab i.
platform::Rect GalleryCellRect(int row, int column);
platform::Rect GalleryTabRect(int tab);

class CGalleryScreen {
 public:
  explicit CGalleryScreen(CADV& owner) : owner_(owner) {}

  // The 8 x 8 square at the mouse overlaps the rectangle; never while the dialog is open.
  bool IsUnderPointer(const platform::Rect& rect) const;
  // The last of the cells 0, 1, ... as long as exists(k) that open(k) lets be picked and that is
  // under the pointer; -1 for none.
  template <typename Exists, typename Open>
  int CellUnderPointer(Exists exists, Open open) const {
    int found = -1;
    for (int k = 0; exists(k); ++k)
      if (open(k) && IsUnderPointer(GalleryCellRect(k / kGalleryCellColumns, k % kGalleryCellColumns))) found = k;
    return found;
  }
  // The last of the first count tabs under the pointer; -1 for none.
  int TabUnderPointer(int count) const;
  // A left click with the pointer on an item, or the decide button.
  bool IsDecide(bool onItem) const;
  // A right click or the cancel button.
  bool IsCancel() const;
  void PlaySound(GallerySound sound) const;

  // Tab i from the second system texture's pixels (32i, 192) to (32i + 32, 224).
  void SetupTabs(CSprite* tabs, int count) const;
  // Green for the current page, white otherwise, then the hovered one tinted.
  void DrawTabs(CSprite* tabs, int count, int page, int hovered) const;
  void DrawBackButton(bool lit) const;
  // The running dashed frame around a thumbnail cell.
  void DrawSelectionFrame(int row, int column) const;

  // Back to the title: its pictures in the two channels, the black sprite opaque.
  void Leave() const;
  // A replay's script and its fresh scene; the memories' replay also clears the characters'
  // pictures and the action game's score.
  void StartReplay(const char* scriptName, bool memories) const;

 private:
  CADV& owner_;
};
