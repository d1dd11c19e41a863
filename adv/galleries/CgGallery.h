#pragma once
// The CG gallery: a page of ten groups of pictures as thumbnails with their seen counts, three
// page tabs, and the replay of a group's script, which comes back here at its end.
#include <array>
#include <cstdint>

#include "adv/galleries/GalleryConfig.h"
#include "adv/galleries/GalleryPictures.h"
#include "adv/galleries/GalleryScreen.h"
#include "framework/Sprite.h"

class CADV;

// The locked picture and thumbnails 1 to 30, made once and kept for the run.
constexpr int kCgThumbnails = kCgGroupLimit + 1;
constexpr int kCgThumbnailAtlases = 10;

class CCgGallery {
 public:
  explicit CCgGallery(CADV& owner);

  // CGMODE_Enter: page, tab, selection and focus to 0, the pictures and the seen counts.
  void Enter();
  // CGMODE_Init: the thumbnail atlases not yet made, and every thumbnail tiled again.
  void Init();
  void Proc();
  void Flip();

  int32_t Page() const { return page_; }
  int32_t SelectedCell() const { return selectedCell_; }
  int32_t HoveredTab() const { return hoveredTab_; }
  GalleryFocus Focus() const { return focus_; }
  int32_t SeenCount(int group) const { return seen_[static_cast<size_t>(group)]; }
  const CThumbnailSet& Thumbnails() const { return thumbnails_; }

 private:
  bool CellExists(int k) const;
  bool IsUnlocked(int group) const;
  void Leave();
  void StartReplay();
  void DrawCell(int k);

  CADV& owner_;
  CGalleryScreen screen_;
  int32_t page_ = 0;
  int32_t hoveredTab_ = 0;
  int32_t selectedCell_ = 0;
  GalleryFocus focus_ = GalleryFocus::Cell;
  std::array<int32_t, kCgGroupLimit> seen_{};
  CThumbnailSet thumbnails_{kCgThumbnails, kCgThumbnailAtlases};
  CGalleryBackground background_;
  CSprite tabs_[kGalleryTabSprites];
  CSprite backdrop_;
};
